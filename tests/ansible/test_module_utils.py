"""The collection's shared helpers, without Ansible: plan rows and messages."""
import importlib.util
import os
import sys
import unittest

_PATH = os.path.join(sys.argv.pop(1) if len(sys.argv) > 1 else '.',
                     'plugins', 'module_utils', 'quillmere_cli.py')
_SPEC = importlib.util.spec_from_file_location('quillmere_cli', _PATH)
qm = importlib.util.module_from_spec(_SPEC)
_SPEC.loader.exec_module(qm)


class PlanTest(unittest.TestCase):
    def test_values_not_given_are_empty_cells_and_flags_are_0_or_1(self):
        text = qm.plan_csv([
            {'mac': '02-51-4D-00-00-01', 'ip': '10.0.0.9', 'subnet_bits': 24,
             'gateway': None, 'autoip': None, 'dhcp': False, 'bootp': True,
             'clear_gateway': False},
            {'mac': '02-51-4D-00-00-02', 'clear_gateway': True},
        ])
        self.assertEqual(text.splitlines(), [
            'mac,ip,subnet_bits,gateway,autoip,dhcp,bootp,clear_gateway',
            '02-51-4D-00-00-01,10.0.0.9,24,,,0,1,',
            '02-51-4D-00-00-02,,,,,,,1',
        ])

    def test_a_comma_in_a_value_stays_in_its_cell(self):
        text = qm.plan_csv([{'mac': '02-51-4D-00-00-01', 'ip': '10.0.0.9,24'}])
        self.assertEqual(text.splitlines()[1], '02-51-4D-00-00-01,"10.0.0.9,24",,,,,,')


class MessageTest(unittest.TestCase):
    rows = [{'mac': '02-51-4D-00-00-01'}, {'mac': '02-51-4D-00-00-02'}]

    def test_a_plan_line_is_named_by_its_reader(self):
        stderr = ('standard input:3: The IP Address is not valid\n'
                  'quillmere-cli: the plan has errors: nothing was searched or sent\n')
        doc = {'error': {'code': 2,
                         'message': 'the plan has errors: nothing was searched or sent'}}
        self.assertEqual(
            qm.failure_message('apply', 2, doc, stderr, self.rows),
            'quillmere-cli apply: the plan has errors: nothing was searched or sent; '
            'reader 02-51-4D-00-00-02: The IP Address is not valid')

    def test_every_exit_status_has_a_meaning(self):
        for rc in (1, 2, 3, 4, 5, 130):
            self.assertIn(qm.EXIT_MEANINGS[rc], qm.failure_message('discover', rc, None, ''))
        self.assertIn('status 9', qm.failure_message('discover', 9, None, ''))

    def test_readers_that_did_not_end_as_asked_are_listed(self):
        results = [{'mac': 'A', 'outcome': 'changed'},
                   {'mac': 'B', 'outcome': 'not-taken', 'detail': 'answered otherwise',
                    'differs': ['gateway']}]
        # A failure's document: the error object with the results beside it.
        doc = {'error': {'code': 1, 'message': '1 of 2 readers did not take the change'},
               'results': results}
        for printed in (results, doc):
            self.assertTrue(qm.failure_message('apply', 1, printed, '').endswith(
                'reader B not-taken: answered otherwise (differs: gateway)'))

    def test_the_records_stand_alone_or_beside_the_error(self):
        readers = [{'mac': 'A'}]
        self.assertEqual(qm.records(readers, 'readers'), readers)
        self.assertEqual(qm.records({'error': {'code': 4}, 'readers': readers}, 'readers'),
                         readers)
        self.assertEqual(qm.records({'error': {'code': 2}}, 'results'), [])
        self.assertEqual(qm.records(None, 'results'), [])


class FakeModule(object):
    """What QuillmereCli asks of an AnsibleModule; records the commands run."""

    def __init__(self, **params):
        self.params = dict(adapter=[], cli_path='/bin/true', ranges=[], broadcast=True)
        self.params.update(params)
        self.check_mode = False
        self.argv = []

    def run_command(self, argv, data=None, binary_data=False):
        self.argv.append(argv)
        return 0, '[]', ''

    def fail_json(self, **result):
        raise AssertionError(result['msg'])


class SearchArgumentsTest(unittest.TestCase):
    def test_each_range_is_one_range_option_after_the_adapters(self):
        module = FakeModule(adapter=['eth0'], ranges=['10.2.0.0/24', '10.3.0.10-10.3.0.60'],
                            broadcast=False)
        qm.QuillmereCli(module).run('discover', ['--expect', '2'])
        self.assertEqual(module.argv[0][1:], [
            'discover', '--json', '--quiet', '--adapter', 'eth0',
            '--range', '10.2.0.0/24', '--range', '10.3.0.10-10.3.0.60', '--no-broadcast',
            '--expect', '2'])

    def test_the_default_search_is_the_broadcast_alone(self):
        self.assertEqual(qm.search_args([], [], True), [])
        self.assertEqual(qm.search_args(None, ['10.2.0.7'], True), ['--range', '10.2.0.7'])

    def test_apply_searches_the_ranges_too(self):
        module = FakeModule(ranges=['10.2.0.0/24'])
        qm.QuillmereCli(module).apply([{'mac': '02-51-4D-00-00-01', 'ip': '10.2.0.50'}])
        self.assertEqual(module.argv[0][1:5], ['apply', '--json', '--quiet', '--range'])
        self.assertNotIn('--no-broadcast', module.argv[0])

    def test_no_broadcast_and_no_range_fails_before_running(self):
        module = FakeModule(broadcast=False)
        with self.assertRaisesRegex(AssertionError, 'nothing to search'):
            qm.QuillmereCli(module)
        self.assertEqual(module.argv, [])


class DiffTest(unittest.TestCase):
    def test_check_mode_shows_the_request_over_the_kept_values(self):
        result = {'mac': 'A', 'outcome': 'dry-run',
                  'before': {'ip': '0.0.0.0', 'subnet_bits': 8, 'gateway': '10.0.0.1',
                             'autoip': True, 'dhcp': True, 'bootp': True},
                  'requested': {'ip': '10.0.0.9', 'subnet_bits': None, 'gateway': None,
                                'autoip': False, 'dhcp': False, 'bootp': False},
                  'after': None}
        diff = qm.row_diff(result, check_mode=True)
        self.assertIn('ip: 10.0.0.9\nsubnet_bits: 8\ngateway: 10.0.0.1\n', diff['after'])
        self.assertIn('autoip: true', diff['before'])

    def test_an_unchanged_reader_has_no_diff(self):
        self.assertIsNone(qm.row_diff({'outcome': 'unchanged'}, check_mode=False))


if __name__ == '__main__':
    unittest.main()
