#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (C) 2026 Quillmere developers.
# All rights reserved.

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: reader_info
short_description: Find the RFID readers on the host's subnets
description:
  - Runs C(quillmere-cli discover --json) on the managed host and returns every
    reader that answered, with its identification, firmware, MAC address and
    network configuration, as the fact C(quillmere_readers).
  - A broadcast does not leave its subnet, so run this on a host of each site,
    or give I(ranges) to reach readers behind a router by unicast.
  - Never changes anything; it runs the same search in check mode.
version_added: "1.0.4"
author: Quillmere developers
options:
  adapter:
    description:
      - The adapters to search on, by interface name or any of its IPv4
        addresses (C(all) for every one but loopback). Every adapter with an IPv4
        address except loopback when none is given.
    type: list
    elements: str
    default: []
  macs:
    description:
      - End the search as soon as the readers with these MAC addresses have
        answered. The module fails when one of them does not.
    type: list
    elements: str
    default: []
  expect:
    description:
      - End the search as soon as this many readers have answered. The module
        fails when fewer do.
    type: int
  ranges:
    description:
      - Address ranges to search as well, for readers behind a router, which
        a broadcast does not cross. Each is C(A.B.C.D/N) (N from 16 to 32; a
        /N up to /30 without its network and broadcast address),
        C(FIRST-LAST) in dotted form, or one address. quillmere-cli sends the
        firmware query by unicast to each address (C(--range)), 5,000 a
        second, and refuses a malformed range, ranges too large (more than
        65,536 addresses in all) or one the adapters cannot reach, before
        anything is sent.
    type: list
    elements: str
    default: []
  broadcast:
    description:
      - Search by broadcast as well as the I(ranges). False searches the
        I(ranges) only (C(--no-broadcast)), and then I(ranges) must be given.
    type: bool
    default: true
  cli_path:
    description:
      - The quillmere-cli program, by name (looked up in C(PATH)) or by path.
    type: path
    default: quillmere-cli
attributes:
  check_mode:
    support: full
  diff_mode:
    support: none
notes:
  - Without I(macs) or I(expect) a search takes about five seconds; a site
    with no reader answering returns an empty list, with a warning.
  - I(ranges) add their queries at 5,000 a second (about 13 seconds for
    65,536 addresses), and the addresses still silent are asked once more.
requirements:
  - quillmere-cli on the managed host
'''

EXAMPLES = r'''
- name: Find the readers behind eth0
  quillmere.readers.reader_info:
    adapter: eth0

- name: Wait only for the two readers this site should have
  quillmere.readers.reader_info:
    macs:
      - 02-51-4D-00-00-01
      - 02-51-4D-00-00-02

- name: Find the readers behind a router too, by unicast to each address
  quillmere.readers.reader_info:
    adapter: eth0
    ranges:
      - 10.2.0.0/24
      - 10.3.0.10-10.3.0.60

- name: Search the range only, without the broadcast
  quillmere.readers.reader_info:
    ranges: [10.2.0.0/24]
    broadcast: false

- name: Every reader's address
  ansible.builtin.debug:
    msg: "{{ quillmere_readers | map(attribute='address') | list }}"
'''

RETURN = r'''
readers:
  description: One record per reader and adapter it answered on.
  returned: always
  type: list
  elements: dict
  contains:
    adapter:
      description: The adapter the reader answered on.
      type: str
      sample: eth0
    address:
      description: The address the reader answered from.
      type: str
      sample: 192.168.10.40
    id:
      description: The reader's two-character identification.
      type: str
      sample: QM
    version:
      description: The firmware version number.
      type: int
      sample: 5
    extended_version:
      description: The extended version text, null when the reader sent none.
      type: str
      sample: V1.0.4
    mac:
      description: The MAC address.
      type: str
      sample: 02-51-4D-00-00-01
    configuration:
      description:
        - The configuration the reader reported (ip, subnet_bits, gateway,
          autoip, dhcp, bootp), null when it sent none.
      type: dict
      sample: {"ip": "192.168.10.40", "subnet_bits": 24, "gateway": "192.168.10.1",
               "autoip": false, "dhcp": false, "bootp": false}
    found_by:
      description:
        - C(broadcast), or C(range) when the reader answered only the search
          by I(ranges), not a broadcast (it is behind a router, for one).
      type: str
      sample: broadcast
    shared_address:
      description: Whether another reader answers from the same address.
      type: bool
      sample: false
    shared_mac:
      description:
        - Whether the same MAC address is also reported from another address
          (a clone, or a host answering for the reader). The C(reader) and
          C(readers_plan) modules refuse to change such a MAC.
      type: bool
      sample: false
ansible_facts:
  description: The readers as a fact.
  returned: always
  type: dict
  contains:
    quillmere_readers:
      description: The same list as C(readers).
      type: list
      elements: dict
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.quillmere.readers.plugins.module_utils.quillmere_cli import (
    COMMON_ARGUMENT_SPEC, QuillmereCli, explain_stderr, failure_message, records)


def main():
    argument_spec = dict(COMMON_ARGUMENT_SPEC)
    argument_spec.update(
        macs=dict(type='list', elements='str', default=[]),
        expect=dict(type='int'),
    )
    module = AnsibleModule(argument_spec=argument_spec, supports_check_mode=True)

    cli = QuillmereCli(module)
    args = []
    for mac in module.params['macs']:
        args.extend(['--mac', mac])
    if module.params['expect'] is not None:
        args.extend(['--expect', str(module.params['expect'])])

    rc, doc, stderr, argv = cli.run('discover', args)
    readers = records(doc, 'readers')
    asked = bool(module.params['macs']) or module.params['expect'] is not None
    # Status 4 prints the readers found all the same, beside the error: a
    # reader asked for that is missing fails the task, a site that simply has
    # none (or a record left incomplete) does not.
    found = isinstance(doc, dict) and isinstance(doc.get('readers'), list)
    if rc != 0 and not (rc == 4 and found and not asked):
        module.fail_json(msg=failure_message('discover', rc, doc, stderr), rc=rc, cmd=argv,
                         stderr=stderr, readers=readers)
    if rc == 4:
        for message in explain_stderr(stderr):
            module.warn(message)

    module.exit_json(changed=False, readers=readers,
                     ansible_facts=dict(quillmere_readers=readers))


if __name__ == '__main__':
    main()
