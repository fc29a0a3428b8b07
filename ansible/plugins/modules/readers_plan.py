#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (C) 2026 Quillmere developers.
# All rights reserved.

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: readers_plan
short_description: Give a whole site's RFID readers their network configuration
description:
  - Brings every reader of I(readers) to the configuration given, in one
    C(quillmere-cli apply --json) on the managed host. One search finds them
    all, every row is checked before anything is sent, and a last search
    checks each changed reader.
  - Readers that already hold their values are sent nothing; the task is
    C(changed) only when at least one reader was.
  - Values not given are kept as the reader reports them; only
    C(clear_gateway) clears a gateway.
  - A mode not given (I(autoip), I(dhcp), I(bootp)) stays as the reader has
    it; I(ip) turns the modes not given off. Without I(ip) the reader keeps its
    address, so a gateway or subnet bits may be changed alone.
  - Any bad value or questioned change fails the task with quillmere-cli's
    messages, each naming its reader, and then nothing is sent. A reader that
    does not answer fails the task, after the others were changed.
  - In check mode the plan runs with C(--dry-run). It is searched and checked,
    nothing sent, and the task reports which readers would change.
version_added: "1.0.4"
author: Quillmere developers
options:
  readers:
    description: One entry per reader, found by its MAC address.
    type: list
    elements: dict
    required: true
    suboptions:
      mac:
        description: The reader's MAC address.
        type: str
        required: true
      ip:
        description: The static address, or a mode address 0.0.M.0.
        type: str
      subnet_bits:
        description: The number of subnet bits, 0 (the address class's) or 8-32.
        type: int
      gateway:
        description: The gateway.
        type: str
      autoip:
        description: Turn AutoIP on (true) or off (false); kept as the reader has it when not given.
        type: bool
      dhcp:
        description: Turn DHCP on (true) or off (false); kept as the reader has it when not given.
        type: bool
      bootp:
        description: Turn BootP on (true) or off (false); kept as the reader has it when not given.
        type: bool
      clear_gateway:
        description: Set the gateway to 0.0.0.0.
        type: bool
        default: false
  force:
    description: Send the changes the checks question as well (an address that could strand a reader, DHCP or BootP on without AutoIP).
    type: bool
    default: false
  adapter:
    description:
      - The adapters to search on, by interface name or any of its IPv4
        addresses. Every adapter with an IPv4 address except loopback when none
        is given.
    type: list
    elements: str
    default: []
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
      - A reader found only by a range, not by the broadcast, cannot take a
        change that gives only a new address, which goes as a broadcast. Give
        I(subnet_bits) or I(gateway) with I(ip), and the change goes to the
        reader's own address.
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
    description: The quillmere-cli program, by name (looked up in C(PATH)) or by path.
    type: path
    default: quillmere-cli
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
requirements:
  - quillmere-cli on the managed host
'''

EXAMPLES = r'''
- name: The site's readers, as the inventory lists them
  quillmere.readers.readers_plan:
    adapter: eth0
    readers:
      - {mac: 00-1A-2B-3C-4D-5E, ip: 192.168.10.40, subnet_bits: 24, gateway: 192.168.10.1}
      - {mac: 00-1A-2B-3C-4D-5F, dhcp: true}

- name: Readers behind a router, each change sent to the reader's own address
  quillmere.readers.readers_plan:
    ranges: [10.2.0.0/24]
    broadcast: false
    readers:
      - {mac: 00-1A-2B-3C-4D-60, ip: 10.2.0.50, subnet_bits: 24, gateway: 10.2.0.254}
      - {mac: 00-1A-2B-3C-4D-61, ip: 10.2.0.51, subnet_bits: 24, gateway: 10.2.0.254}

- name: A plan kept per host in host_vars
  quillmere.readers.readers_plan:
    readers: "{{ site_readers }}"
  register: plan

- name: The readers that were changed
  ansible.builtin.debug:
    msg: "{{ plan.changed_readers }}"
'''

RETURN = r'''
results:
  description: One entry per row of the plan, in its order.
  returned: always
  type: list
  elements: dict
  contains:
    mac:
      description: The reader's MAC address.
      type: str
    outcome:
      description:
        - C(changed), C(unchanged) (nothing sent), C(dry-run) (check mode,
          would change) or C(skipped) (the entry gives no value).
      type: str
    reader:
      description: The address it answered from before the change.
      type: str
    before:
      description: Its configuration before.
      type: dict
    requested:
      description: The configuration sent, or that would be sent.
      type: dict
    after:
      description: The configuration it answered with afterwards; null in check mode.
      type: dict
    detail:
      description: quillmere-cli's line for this reader.
      type: str
changed_readers:
  description: The MAC addresses of the readers changed (in check mode, that would change).
  returned: always
  type: list
  elements: str
  sample: ["00-1A-2B-3C-4D-5E"]
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.quillmere.readers.plugins.module_utils.quillmere_cli import (
    COMMON_ARGUMENT_SPEC, READER_ARGUMENT_SPEC, QuillmereCli, row_diff)


def main():
    argument_spec = dict(COMMON_ARGUMENT_SPEC)
    argument_spec.update(
        readers=dict(type='list', elements='dict', required=True,
                     options=READER_ARGUMENT_SPEC,
                     mutually_exclusive=[('gateway', 'clear_gateway')]),
        force=dict(type='bool', default=False),
    )
    module = AnsibleModule(argument_spec=argument_spec, supports_check_mode=True)

    rows = module.params['readers']
    if not rows:
        module.exit_json(changed=False, results=[], changed_readers=[])
    results = QuillmereCli(module).apply(rows, force=module.params['force'])

    changed = [r for r in results if r.get('outcome') in ('changed', 'dry-run')]
    response = dict(changed=bool(changed), results=results,
                    changed_readers=[r.get('mac') for r in changed])
    if module._diff:
        diffs = [d for d in (row_diff(r, module.check_mode) for r in results) if d]
        if diffs:
            response['diff'] = diffs
    module.exit_json(**response)


if __name__ == '__main__':
    main()
