# -*- coding: utf-8 -*-
# Copyright (C) 2026 Quillmere developers.
# All rights reserved.
"""Runs quillmere-cli for the modules of this collection.

The modules never speak the readers' protocol: every search and request is
quillmere-cli's, and they read its --json output and its exit status.
"""

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import csv
import io
import json
import os
import re

# quillmere-cli's exit statuses, as its --help and man page give them.
EXIT_MEANINGS = {
    1: 'a reader answered with other values than it was sent (not-taken), or its MAC '
       'answers from several addresses after the change (not-confirmed)',
    2: 'bad usage, a bad plan, or a change refused',
    3: 'the network could not be used',
    4: 'a reader asked for did not answer (not-found)',
    5: 'quillmere-cli could not write its standard output',
    130: 'quillmere-cli was interrupted',
}

# The plan columns apply reads; the order is ours, the CLI reads them by name.
PLAN_COLUMNS = ('mac', 'ip', 'subnet_bits', 'gateway', 'autoip', 'dhcp', 'bootp',
                'clear_gateway')

# The fields of a reader's configuration, in the order a diff shows them.
CONFIG_FIELDS = ('ip', 'subnet_bits', 'gateway', 'autoip', 'dhcp', 'bootp')

# Options every module takes, merged into each module's argument_spec. Every
# module searches, so each also takes the search's ranges and broadcast.
COMMON_ARGUMENT_SPEC = dict(
    adapter=dict(type='list', elements='str', default=[]),
    cli_path=dict(type='path', default='quillmere-cli'),
    ranges=dict(type='list', elements='str', default=[]),
    broadcast=dict(type='bool', default=True),
)

# The argument_spec of one plan row; mac is the only required cell.
READER_ARGUMENT_SPEC = dict(
    mac=dict(type='str', required=True),
    ip=dict(type='str'),
    subnet_bits=dict(type='int'),
    gateway=dict(type='str'),
    autoip=dict(type='bool'),
    dhcp=dict(type='bool'),
    bootp=dict(type='bool'),
    clear_gateway=dict(type='bool', default=False),
)


def plan_cell(value):
    """One cell of a plan: empty for a value not given, flags as 0 or 1."""
    if value is None:
        return ''
    if isinstance(value, bool):
        return '1' if value else '0'
    return str(value)


def plan_csv(rows):
    """The CSV plan apply reads from standard input, one line per reader."""
    out = io.StringIO()
    # The CLI reads RFC 4180, so a stray comma or quote in a value reaches
    # its own checks as the value it is, not as another column.
    writer = csv.writer(out, lineterminator='\n', quoting=csv.QUOTE_MINIMAL)
    writer.writerow(PLAN_COLUMNS)
    for row in rows:
        cells = []
        for column in PLAN_COLUMNS:
            value = row.get(column)
            # clear_gateway false is the same as not given: only 1 clears.
            if column == 'clear_gateway' and not value:
                value = None
            cells.append(plan_cell(value))
        writer.writerow(cells)
    return out.getvalue()


def parse_json_output(stdout):
    """quillmere-cli's one JSON document, or None when stdout holds none."""
    try:
        return json.loads(stdout)
    except ValueError:
        return None


def records(doc, key):
    """The records of quillmere-cli's document: the list it prints on success,
    or the list under key ('readers', 'results') beside the error object of a
    failure; [] when it holds none."""
    if isinstance(doc, list):
        return doc
    if isinstance(doc, dict) and isinstance(doc.get(key), list):
        return doc[key]
    return []


_ROW_PREFIX = re.compile(r'^standard input:(\d+):\s*')


def explain_stderr(stderr, rows=None):
    """The CLI's messages, one per line, with each plan line named by its MAC.

    apply names a row of a plan read from standard input "standard input:N";
    the playbook's author knows the reader by MAC, not by a line they never
    saw (line 1 is the header, so line N is row N - 2 of the list given).
    """
    messages = []
    for line in (stderr or '').splitlines():
        line = line.strip()
        if not line:
            continue
        if line.startswith('quillmere-cli: '):
            line = line[len('quillmere-cli: '):]
        match = _ROW_PREFIX.match(line)
        if match and rows is not None:
            index = int(match.group(1)) - 2
            if 0 <= index < len(rows):
                line = 'reader %s: %s' % (rows[index].get('mac'), line[match.end():])
        messages.append(line)
    return messages


def failed_rows(results):
    """One line for each reader that did not end as asked."""
    lines = []
    for result in results or []:
        if result.get('outcome') in ('not-taken', 'not-confirmed', 'not-found'):
            line = 'reader %s %s: %s' % (result.get('mac'), result.get('outcome'),
                                         result.get('detail'))
            if result.get('differs'):
                line += ' (differs: %s)' % ', '.join(str(f) for f in result['differs'])
            lines.append(line)
    return lines


def failure_message(command, rc, doc, stderr, rows=None):
    """A clear msg for a failed run: what the status means and the CLI's words."""
    parts = []
    meaning = EXIT_MEANINGS.get(rc, 'quillmere-cli ended with status %d' % rc)
    headline = 'quillmere-cli %s: %s' % (command, meaning)
    if isinstance(doc, dict) and isinstance(doc.get('error'), dict):
        headline = 'quillmere-cli %s: %s' % (command, doc['error'].get('message', meaning))
    parts.append(headline)
    for message in explain_stderr(stderr, rows):
        # The error object's message is also the last line of stderr.
        if message not in headline:
            parts.append(message)
    parts.extend(failed_rows(records(doc, 'results')))
    return '; '.join(parts)


def config_text(config):
    """A configuration as the lines a diff compares."""
    if not config:
        return 'no configuration reported\n'
    lines = []
    for field in CONFIG_FIELDS:
        value = config.get(field)
        if value is None:
            value = '(kept)'
        elif isinstance(value, bool):
            value = 'true' if value else 'false'
        lines.append('%s: %s' % (field, value))
    return '\n'.join(lines) + '\n'


def merged_after(before, requested):
    """What the reader will hold: the request, with the values it keeps."""
    after = dict(before or {})
    for field, value in (requested or {}).items():
        # null in a broadcast request: the reader keeps its own.
        if value is not None:
            after[field] = value
    return after


def row_diff(result, check_mode):
    """before/after of one reader that changed or would change, else None."""
    if result.get('outcome') not in ('changed', 'dry-run'):
        return None
    before = result.get('before')
    after = result.get('after')
    if check_mode or after is None:
        after = merged_after(before, result.get('requested'))
    name = 'reader %s' % result.get('mac')
    return dict(before_header=name, after_header=name,
                before=config_text(before), after=config_text(after))


def search_args(adapters, ranges, broadcast):
    """The search options: --adapter and --range repeated, --no-broadcast.

    The ranges go to quillmere-cli as they are written (A.B.C.D/N,
    FIRST-LAST or one address): it checks them, and its message names a
    bad one.
    """
    args = []
    for adapter in adapters or []:
        args.extend(['--adapter', adapter])
    for address_range in ranges or []:
        args.extend(['--range', address_range])
    if not broadcast:
        args.append('--no-broadcast')
    return args


def search_problem(ranges, broadcast):
    """Why the search options ask for no search at all, or None."""
    if not broadcast and not ranges:
        return 'broadcast is false and no ranges are given: there is nothing to search'
    return None


class QuillmereCli(object):
    """quillmere-cli on the managed host, run the way the module asks."""

    def __init__(self, module):
        self.module = module
        problem = search_problem(module.params['ranges'], module.params['broadcast'])
        if problem:
            module.fail_json(msg=problem)
        path = module.params['cli_path']
        if os.path.sep in path:
            if not (os.path.isfile(path) and os.access(path, os.X_OK)):
                module.fail_json(msg='quillmere-cli is not an executable file at %s' % path)
            self.path = path
        else:
            self.path = module.get_bin_path(path, required=True)

    def search_args(self):
        params = self.module.params
        return search_args(params['adapter'], params['ranges'], params['broadcast'])

    def run(self, command, args, data=None):
        """(status, JSON document or None, stderr) of one command with --json."""
        argv = [self.path, command, '--json', '--quiet'] + self.search_args() + args
        rc, stdout, stderr = self.module.run_command(argv, data=data, binary_data=True)
        return rc, parse_json_output(stdout), stderr, argv

    def apply(self, rows, force=False):
        """Runs apply over rows (a dry run in check mode); fails on any error."""
        args = ['-']
        if self.module.check_mode:
            args.append('--dry-run')
        if force:
            args.append('--force')
        rc, doc, stderr, argv = self.run('apply', args, data=plan_csv(rows))
        results = records(doc, 'results')
        if rc != 0:
            extra = {}
            if results:
                extra['results'] = results
            self.module.fail_json(msg=failure_message('apply', rc, doc, stderr, rows),
                                  rc=rc, cmd=argv, stderr=stderr, **extra)
        if not isinstance(doc, list):
            self.module.fail_json(msg='quillmere-cli apply printed no list of results',
                                  rc=rc, cmd=argv, stderr=stderr)
        return results
