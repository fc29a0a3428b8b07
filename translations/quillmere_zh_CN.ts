<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Version: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmere - About </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright (C) 2026 Quillmere developers</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Activity</name>
    <message>
        <source>Finding Network Adapters...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Found %1 (%2 %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...Finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finding Reader Devices for %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Asking %n addresses by unicast for readers behind a router...</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Getting Extended Version for devices...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Getting Configuration Version...</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>...Finished. Found %n device(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>No reader answered: check that %1 is the adapter on the readers&apos; network, that they are on its subnet, and that the firewall lets in UDP port %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n of them answered only when asked by address (behind a router): change those with subnet bits or a gateway, so that the change goes to their address</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Not every reader answered: %1 of %2 sent no configuration and %3 no extended version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not every reader answered: %1 of %2 sent no configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not every reader answered: %1 of %2 sent no extended version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Worker: recvfrom() failed with error %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Readers %1 share address %2: their extended versions and configurations cannot be told apart and are not shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reader %1 also answers from %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC address %1 answers from %2: which of them is the reader cannot be told, so no change is sent to it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC address %1 also answers from %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Worker: Received Msg:%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Received Firmware Response from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Received Extended Version Response from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Received Configuration Response from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Worker: Received 0xFC Command: Len:%1 from: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Received Set Network Configuration Response from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The response from %1 is not counted: the request was not sent to it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Network Configuration for reader %1 (%2) not sent: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting Network Configuration to %1 on reader %2 (%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Network Configuration Timeout.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting Network Configuration for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Network Configuration cancelled: %1 is in use by reader %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ActivityMenu</name>
    <message>
        <source>Select &amp;All Responses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy Selected Responses to Clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;lear All Responses</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CheatSheet</name>
    <message>
        <source>Subnet Cheat Sheet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source># Subnet Bits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source># Addresses</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpDialog</name>
    <message>
        <source>Quillmere - Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not find resource</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not load resource</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not allocate memeory for resource</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoggingCommand</name>
    <message>
        <source>Message Log File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message Log File (*.log)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>, down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another reader answers from this address: their extended versions and configurations cannot be told apart and are not shown. Give one of them a new IP Address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This MAC address is also reported from another address: which of them is the reader cannot be told, so no change is sent to it. Take the device that copies it off the network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Message Logging...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source># Subnet Bits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New # Subnet Bits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New AutoIP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New DHCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New BootP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network adapters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reader devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmere logo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the adapter that faces the readers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a reader to see and change its network parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What the searches and changes did, newest last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Network &amp;Adapters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find &amp;Reader Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto&amp;IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;DHCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;BootP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear &amp;Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Subnet Cheat Sheet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set &amp;Network Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter readers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Export Reader List...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search &amp;Address Ranges...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search Address Ranges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Readers behind a router answer no broadcast. Every search also asks each address of these ranges: A.B.C.D/N, FIRST-LAST or one address, separated by blanks or commas, 65,536 addresses at most. Leave it empty to search by broadcast alone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address ranges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No reader answered. Check that %1 is the adapter on the readers&apos; network and that they are on its subnet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Busy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Network Adapters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Reader Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AutoIP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BootP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Cheat Sheet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Network Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curent Network Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source># Subnet Bits (0,8-32) (0:Standard Mask)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Network Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check &quot;Auto-IP&quot; if &quot;DHCP&quot; is checked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check &quot;Clear Gateway&quot;  if &quot;Auto-IP&quot; is checked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If DHCP fails or is not enabled, the device needs to revert to Auto-IP.  If Auto-IP is not set, then the configuration tool will not be able to detect the device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If &quot;Auto-IP&quot; is set and the Gateway is set, the configuration tool will not be able to detect the device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Visit Vantorel Website for User Guide...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View &amp;Help...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Adapter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC Addr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About Quillmere...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP Address is not valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected network adapter not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A discovered reader device must be selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Devce Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The selected reader device was not found in the list.  How did this happen?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected Device Not Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An IP Address cannot be specified if &apos;DHCP&apos;, &apos;BootP&apos;, or &apos;AutoIP&apos; is selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An IP Address must be specified if &apos;DHCP&apos;, &apos;BootP&apos;, or &apos;AutoIP&apos; are not selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;Clear Gateway&apos; and a Gateway address can not be specified at the same time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The number of Subnet Bits is not valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select network not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not get adapters information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create socket failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bind socket failed.  Another application is bound this UDP socket %1.

Find and close that application and try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create worker thread for finding devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create worker thread</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create stop event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a network adapter to use for searching</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Network Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search Address Ranges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Network Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Reader List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write the reader list to %1

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open Clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Readers to Clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Messages to Clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There was a problem allocating enough memory for the selected items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory Allocation Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message Logging</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The message log file cannot be opened, so no datagram is logged:
%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The request to reader %1 (%2) was not sent: %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Readers answer to UDP port %1 on this PC, where a firewall may hold their replies back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Let them in with &apos;firewall-cmd --add-service=%1&apos; (and with --permanent, then &apos;firewall-cmd --reload&apos;, to keep it) or &apos;ufw allow %2&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address In Use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reader %1 already uses address %2. Two readers with one address cannot be told apart.

Set reader %3 to %4 anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check The New Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC address %1 answers from %2, so it cannot be told which of them is the reader, and a change could reach the wrong one. Take the device that answers for the reader off the network, or give the clone its own MAC address, and search again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reader %1 was found only by asking its address (it answered no broadcast, as a reader behind a router does), and a new IP Address alone is broadcast by its MAC address, which does not cross a router. Give subnet bits or a gateway as well: the change is then sent to the reader&apos;s own address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reader %1 shares its address with another reader, so a request sent to that address could change either of them. Give it a new IP Address alone first: that is sent by its MAC address.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReaderExport</name>
    <message>
        <source>Export Reader List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comma-Separated Values (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
