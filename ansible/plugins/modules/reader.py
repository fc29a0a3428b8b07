#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (C) 2026 Quillmere developers.
# All rights reserved.

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: reader
short_description: Give one RFID reader its network configuration
description:
  - Brings the reader with the given MAC address to the configuration given,
    through C(quillmere-cli apply --json) on the managed host (a plan of one
    row on its standard input).
  - A reader that already holds the values is sent nothing, and the task is
    C(ok) (C(changed=false)).
  - Values not given are kept as the reader reports them; only
    I(clear_gateway) clears a gateway.
  - A mode not given (I(autoip), I(dhcp), I(bootp)) stays as the reader has
    it; I(ip) turns the modes not given off. Without I(ip) the reader keeps its
    address, so a gateway or subnet bits may be changed alone.
  - A change that could strand the reader (an address no host can have, the
    subnet's network or broadcast address, a gateway outside the subnet, an
    address another reader uses) fails with quillmere-cli's reason unless
    I(force) is true; so does one that leaves DHCP or BootP on without AutoIP,
    after which the reader could not be found if they fail.
  - In check mode quillmere-cli searches and checks with C(--dry-run), sends
    nothing, and the task reports whether the reader would change.
  - To configure a whole site in one search, use M(quillmere.readers.readers_plan).
version_added: "1.0.4"
author: Quillmere developers
options:
  mac:
    description: The reader's MAC address (00-1A-2B-3C-4D-5E or 00:1a:2b:3c:4d:5e).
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
    description: Send a change the checks question (an address that could strand the reader, DHCP or BootP on without AutoIP).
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
- name: A static address, 24 subnet bits and a gateway
  quillmere.readers.reader:
    mac: 00-1A-2B-3C-4D-5E
    ip: 192.168.10.40
    subnet_bits: 24
    gateway: 192.168.10.1

- name: Let a reader ask DHCP for its address
  quillmere.readers.reader:
    mac: 00-1A-2B-3C-4D-5F
    dhcp: true

- name: Re-address a reader behind a router, found by its range
  quillmere.readers.reader:
    mac: 00-1A-2B-3C-4D-60
    ip: 10.2.0.50
    subnet_bits: 24
    gateway: 10.2.0.254
    ranges: [10.2.0.0/24]

- name: One task per reader, from a list kept in the inventory
  quillmere.readers.reader:
    mac: "{{ item.mac }}"
    ip: "{{ item.ip }}"
    subnet_bits: 24
  loop: "{{ site_readers }}"
'''

RETURN = r'''
outcome:
  description:
    - C(changed), C(unchanged) (it held the values; nothing was sent),
      C(dry-run) (check mode, would change) or C(skipped) (no value given).
  returned: always
  type: str
  sample: changed
mac:
  description: The reader's MAC address as quillmere-cli writes it.
  returned: always
  type: str
  sample: 00-1A-2B-3C-4D-5E
reader:
  description: The address the reader answered from before the change.
  returned: always
  type: str
  sample: 192.168.10.7
before:
  description: The reader's configuration before (ip, subnet_bits, gateway, autoip, dhcp, bootp).
  returned: always
  type: dict
requested:
  description: The configuration sent, or that would be sent; null subnet_bits and gateway are kept.
  returned: always
  type: dict
after:
  description: The configuration the reader answered with after the change; null in check mode.
  returned: always
  type: dict
detail:
  description: quillmere-cli's line for this reader.
  returned: always
  type: str
  sample: address 192.168.10.40, subnet bits 24, gateway 192.168.10.1
request:
  description: The kind of request (SetConfigurationRequest or IpSetupRequest), null when none.
  returned: always
  type: str
destination:
  description: Where the request goes, null when none.
  returned: always
  type: str
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.quillmere.readers.plugins.module_utils.quillmere_cli import (
    COMMON_ARGUMENT_SPEC, READER_ARGUMENT_SPEC, QuillmereCli, row_diff)


def main():
    argument_spec = dict(COMMON_ARGUMENT_SPEC)
    argument_spec.update(READER_ARGUMENT_SPEC)
    argument_spec.update(force=dict(type='bool', default=False))
    module = AnsibleModule(argument_spec=argument_spec, supports_check_mode=True,
                           mutually_exclusive=[('gateway', 'clear_gateway')])

    row = dict((key, module.params[key]) for key in READER_ARGUMENT_SPEC)
    results = QuillmereCli(module).apply([row], force=module.params['force'])
    if len(results) != 1:
        module.fail_json(msg='quillmere-cli apply reported %d rows for one reader' % len(results),
                         results=results)
    result = results[0]
    outcome = result.get('outcome')
    if outcome == 'skipped':
        module.warn('no value given for reader %s: nothing to do' % module.params['mac'])

    response = dict(changed=outcome in ('changed', 'dry-run'))
    for key in ('outcome', 'mac', 'reader', 'before', 'requested', 'after', 'detail',
                'request', 'destination'):
        response[key] = result.get(key)
    diff = row_diff(result, module.check_mode)
    if diff is not None and module._diff:
        response['diff'] = diff
    module.exit_json(**response)


if __name__ == '__main__':
    main()
