<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Version: %1</source>
        <translation>版本：%1</translation>
    </message>
    <message>
        <source>Quillmere - About </source>
        <translation>Quillmere - 关于</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Copyright (C) 2026 Quillmere developers</source>
        <translation>版权所有 (C) 2026 Quillmere 开发者</translation>
    </message>
</context>
<context>
    <name>Activity</name>
    <message>
        <source>Finding Network Adapters...</source>
        <translation>正在查找网络适配器...</translation>
    </message>
    <message>
        <source>Found %1 (%2 %3)</source>
        <translation>已找到 %1（%2 %3）</translation>
    </message>
    <message>
        <source>...Finished</source>
        <translation>...完成</translation>
    </message>
    <message>
        <source>Finding Reader Devices for %1...</source>
        <translation>正在通过 %1 查找读写器...</translation>
    </message>
    <message numerus="yes">
        <source>Asking %n addresses by unicast for readers behind a router...</source>
        <translation>
            <numerusform>正在以单播方式询问 %n 个地址，查找路由器后面的读写器...</numerusform>
        </translation>
    </message>
    <message>
        <source>Getting Extended Version for devices...</source>
        <translation>正在获取设备的扩展版本...</translation>
    </message>
    <message>
        <source>Getting Configuration Version...</source>
        <translation>正在获取配置...</translation>
    </message>
    <message numerus="yes">
        <source>...Finished. Found %n device(s)</source>
        <translation>
            <numerusform>...完成。找到 %n 台设备</numerusform>
        </translation>
    </message>
    <message>
        <source>No reader answered: check that %1 is the adapter on the readers&apos; network, that they are on its subnet, and that the firewall lets in UDP port %2</source>
        <translation>没有读写器应答：请检查 %1 是否为读写器所在网络的适配器、读写器是否在其子网内，以及防火墙是否放行 UDP 端口 %2</translation>
    </message>
    <message numerus="yes">
        <source>%n of them answered only when asked by address (behind a router): change those with subnet bits or a gateway, so that the change goes to their address</source>
        <translation>
            <numerusform>其中 %n 台仅在按地址询问时应答（位于路由器后面）：修改它们时请同时给出子网位数或网关，使更改发送到其自身地址</numerusform>
        </translation>
    </message>
    <message>
        <source>Not every reader answered: %1 of %2 sent no configuration and %3 no extended version</source>
        <translation>并非所有读写器都已应答：%2 台中有 %1 台未发送配置，%3 台未发送扩展版本</translation>
    </message>
    <message>
        <source>Not every reader answered: %1 of %2 sent no configuration</source>
        <translation>并非所有读写器都已应答：%2 台中有 %1 台未发送配置</translation>
    </message>
    <message>
        <source>Not every reader answered: %1 of %2 sent no extended version</source>
        <translation>并非所有读写器都已应答：%2 台中有 %1 台未发送扩展版本</translation>
    </message>
    <message>
        <source>Worker: recvfrom() failed with error %1</source>
        <translation>工作线程：recvfrom() 失败，错误 %1</translation>
    </message>
    <message>
        <source>Readers %1 share address %2: their extended versions and configurations cannot be told apart and are not shown</source>
        <translation>读写器 %1 共用地址 %2：无法区分它们的扩展版本和配置，因此不予显示</translation>
    </message>
    <message>
        <source>Reader %1 also answers from %2</source>
        <translation>读写器 %1 也从 %2 应答</translation>
    </message>
    <message>
        <source>MAC address %1 answers from %2: which of them is the reader cannot be told, so no change is sent to it</source>
        <translation>MAC 地址 %1 从 %2 应答：无法判断其中哪一个是该读写器，因此不向其发送任何更改</translation>
    </message>
    <message>
        <source>MAC address %1 also answers from %2</source>
        <translation>MAC 地址 %1 也从 %2 应答</translation>
    </message>
    <message>
        <source>Worker: Received Msg:%1</source>
        <translation>工作线程：收到消息：%1</translation>
    </message>
    <message>
        <source>Received Firmware Response from %1</source>
        <translation>收到来自 %1 的固件响应</translation>
    </message>
    <message>
        <source>Received Extended Version Response from %1</source>
        <translation>收到来自 %1 的扩展版本响应</translation>
    </message>
    <message>
        <source>Received Configuration Response from %1</source>
        <translation>收到来自 %1 的配置响应</translation>
    </message>
    <message>
        <source>Worker: Received 0xFC Command: Len:%1 from: %2</source>
        <translation>工作线程：收到 0xFC 命令：长度：%1 来自：%2</translation>
    </message>
    <message>
        <source>Received Set Network Configuration Response from %1</source>
        <translation>收到来自 %1 的网络配置设置响应</translation>
    </message>
    <message>
        <source>The response from %1 is not counted: the request was not sent to it</source>
        <translation>来自 %1 的响应不计入：请求并未发送给它</translation>
    </message>
    <message>
        <source>Set Network Configuration for reader %1 (%2) not sent: %3</source>
        <translation>未向读写器 %1（%2）发送网络配置：%3</translation>
    </message>
    <message>
        <source>Setting Network Configuration to %1 on reader %2 (%3)</source>
        <translation>正在将读写器 %2（%3）的网络配置设为 %1</translation>
    </message>
    <message>
        <source>Set Network Configuration Timeout.</source>
        <translation>设置网络配置超时。</translation>
    </message>
    <message>
        <source>Setting Network Configuration for %1</source>
        <translation>正在为 %1 设置网络配置</translation>
    </message>
    <message>
        <source>Set Network Configuration cancelled: %1 is in use by reader %2</source>
        <translation>已取消设置网络配置：%1 已被读写器 %2 使用</translation>
    </message>
    <message>
        <source>Set Network Configuration cancelled: %1</source>
        <translation>已取消设置网络配置：%1</translation>
    </message>
    <message>
        <source>Reader %1 took the new configuration: %2; it answers from %3</source>
        <translation>读写器 %1 已接受新配置：%2；它从 %3 应答</translation>
    </message>
    <message>
        <source>Reader %1 took the new configuration: %2</source>
        <translation>读写器 %1 已接受新配置：%2</translation>
    </message>
    <message>
        <source>Not asking %1 addresses of the ranges: %2 are the network or broadcast address of a subnet of %3, %4 are sent out of another interface</source>
        <translation>不查询范围中的 %1 个地址：%2 个是 %3 某个子网的网络地址或广播地址，%4 个会从另一个接口发出</translation>
    </message>
    <message>
        <source>%1 addresses of the ranges were not asked: the system&apos;s send queue stayed full (addresses that no host answers hold it for seconds); narrow the ranges or lower the rate</source>
        <translation>范围中有 %1 个地址未被查询：系统的发送队列一直是满的（无主机应答的地址会占用它数秒）；请缩小范围或降低速率</translation>
    </message>
    <message>
        <source>%1 queries could not be sent: %2</source>
        <translation>%1 个查询无法发送：%2</translation>
    </message>
    <message>
        <source>More readers answered than an adapter&apos;s subnet can hold (%1): the others are not listed</source>
        <translation>应答的读写器多于一个适配器子网所能容纳的数量（%1）：其余的不再列出</translation>
    </message>
    <message>
        <source>Extended Version Response from %1 is %2 bytes, shorter than %3: not read</source>
        <translation>来自 %1 的扩展版本应答只有 %2 字节，短于 %3：未读取</translation>
    </message>
    <message>
        <source>Configuration Response from %1 is %2 bytes, shorter than %3: not read</source>
        <translation>来自 %1 的配置应答只有 %2 字节，短于 %3：未读取</translation>
    </message>
    <message>
        <source>The change to reader %1 is not confirmed: its MAC address now answers from %2, so whether the reader took it cannot be told</source>
        <translation>读写器 %1 的更改未得到确认：其 MAC 地址现在从 %2 应答，因此无法判断读写器是否已接受更改</translation>
    </message>
</context>
<context>
    <name>ActivityMenu</name>
    <message>
        <source>Select &amp;All Responses</source>
        <translation>全选响应(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Copy Selected Responses to Clipboard</source>
        <translation>将所选响应复制到剪贴板(&amp;C)</translation>
    </message>
    <message>
        <source>C&amp;lear All Responses</source>
        <translation>清除所有响应(&amp;L)</translation>
    </message>
</context>
<context>
    <name>CheatSheet</name>
    <message>
        <source>Subnet Cheat Sheet</source>
        <translation>子网速查表</translation>
    </message>
    <message>
        <source># Subnet Bits</source>
        <translation>子网位数</translation>
    </message>
    <message>
        <source>Subnet</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source># Addresses</source>
        <translation>地址数</translation>
    </message>
</context>
<context>
    <name>HelpDialog</name>
    <message>
        <source>Quillmere - Help</source>
        <translation>Quillmere - 帮助</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Could not find resource</source>
        <translation>找不到资源</translation>
    </message>
    <message>
        <source>Could not load resource</source>
        <translation>无法加载资源</translation>
    </message>
    <message>
        <source>Could not allocate memeory for resource</source>
        <translation>无法为资源分配内存</translation>
    </message>
</context>
<context>
    <name>LoggingCommand</name>
    <message>
        <source>Message Log File</source>
        <translation>消息日志文件</translation>
    </message>
    <message>
        <source>Message Log File (*.log)</source>
        <translation>消息日志文件 (*.log)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>, down</source>
        <translation>，已断开</translation>
    </message>
    <message>
        <source>Another reader answers from this address: their extended versions and configurations cannot be told apart and are not shown. Give one of them a new IP Address.</source>
        <translation>另一台读写器也从此地址应答：无法区分它们的扩展版本和配置，因此不予显示。请为其中一台设置新的 IP 地址。</translation>
    </message>
    <message>
        <source>This MAC address is also reported from another address: which of them is the reader cannot be told, so no change is sent to it. Take the device that copies it off the network.</source>
        <translation>此 MAC 地址也从另一个地址上报：无法判断其中哪一个是该读写器，因此不向其发送任何更改。请将复制该地址的设备从网络中移除。</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Message Logging...</source>
        <translation>消息日志(&amp;M)...</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC 地址</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP 地址</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source># Subnet Bits</source>
        <translation>子网位数</translation>
    </message>
    <message>
        <source>New IP Address</source>
        <translation>新 IP 地址</translation>
    </message>
    <message>
        <source>New Gateway</source>
        <translation>新网关</translation>
    </message>
    <message>
        <source>New # Subnet Bits</source>
        <translation>新子网位数</translation>
    </message>
    <message>
        <source>New AutoIP</source>
        <translation>新 AutoIP</translation>
    </message>
    <message>
        <source>New DHCP</source>
        <translation>新 DHCP</translation>
    </message>
    <message>
        <source>New BootP</source>
        <translation>新 BootP</translation>
    </message>
    <message>
        <source>Network adapters</source>
        <translation>网络适配器</translation>
    </message>
    <message>
        <source>Reader devices</source>
        <translation>读写器</translation>
    </message>
    <message>
        <source>Activity</source>
        <translation>活动</translation>
    </message>
    <message>
        <source>Quillmere logo</source>
        <translation>Quillmere 标志</translation>
    </message>
    <message>
        <source>Choose the adapter that faces the readers</source>
        <translation>请选择连接读写器所在网络的适配器</translation>
    </message>
    <message>
        <source>Choose a reader to see and change its network parameters</source>
        <translation>请选择一台读写器以查看和修改其网络参数</translation>
    </message>
    <message>
        <source>What the searches and changes did, newest last</source>
        <translation>搜索和更改的过程记录，最新的在最后</translation>
    </message>
    <message>
        <source>Find Network &amp;Adapters</source>
        <translation>查找网络适配器(&amp;A)</translation>
    </message>
    <message>
        <source>Find &amp;Reader Devices</source>
        <translation>查找读写器(&amp;R)</translation>
    </message>
    <message>
        <source>Auto&amp;IP</source>
        <translation>Auto&amp;IP</translation>
    </message>
    <message>
        <source>&amp;DHCP</source>
        <translation>&amp;DHCP</translation>
    </message>
    <message>
        <source>&amp;BootP</source>
        <translation>&amp;BootP</translation>
    </message>
    <message>
        <source>Clear &amp;Gateway</source>
        <translation>清除网关(&amp;G)</translation>
    </message>
    <message>
        <source>&amp;Subnet Cheat Sheet</source>
        <translation>子网速查表(&amp;S)</translation>
    </message>
    <message>
        <source>Set &amp;Network Configuration</source>
        <translation>设置网络配置(&amp;N)</translation>
    </message>
    <message>
        <source>Filter readers</source>
        <translation>筛选读写器</translation>
    </message>
    <message>
        <source>Clear filter</source>
        <translation>清除筛选</translation>
    </message>
    <message>
        <source>Menu bar</source>
        <translation>菜单栏</translation>
    </message>
    <message>
        <source>&amp;Export Reader List...</source>
        <translation>导出读写器列表(&amp;E)...</translation>
    </message>
    <message>
        <source>Search &amp;Address Ranges...</source>
        <translation>搜索地址范围(&amp;A)...</translation>
    </message>
    <message>
        <source>Search Address Ranges</source>
        <translation>搜索地址范围</translation>
    </message>
    <message>
        <source>Readers behind a router answer no broadcast. Every search also asks each address of these ranges: A.B.C.D/N, FIRST-LAST or one address, separated by blanks or commas, 65,536 addresses at most. Leave it empty to search by broadcast alone.</source>
        <translation>路由器后面的读写器不响应广播。每次搜索还会逐个询问这些范围内的每个地址：A.B.C.D/N、起始-结束或单个地址，以空格或逗号分隔，最多 65,536 个地址。留空则只通过广播搜索。</translation>
    </message>
    <message>
        <source>Address ranges</source>
        <translation>地址范围</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>No reader answered. Check that %1 is the adapter on the readers&apos; network and that they are on its subnet.</source>
        <translation>没有读写器应答。请检查 %1 是否为读写器所在网络的适配器，以及读写器是否在其子网内。</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>忙碌</translation>
    </message>
    <message>
        <source>Find Network Adapters</source>
        <translation>查找网络适配器</translation>
    </message>
    <message>
        <source>Find Reader Devices</source>
        <translation>查找读写器</translation>
    </message>
    <message>
        <source>AutoIP</source>
        <translation>AutoIP</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>BootP</source>
        <translation>BootP</translation>
    </message>
    <message>
        <source>Clear Gateway</source>
        <translation>清除网关</translation>
    </message>
    <message>
        <source>Subnet Cheat Sheet</source>
        <translation>子网速查表</translation>
    </message>
    <message>
        <source>Set Network Configuration</source>
        <translation>设置网络配置</translation>
    </message>
    <message>
        <source>Curent Network Parameters</source>
        <translation>当前网络参数</translation>
    </message>
    <message>
        <source># Subnet Bits (0,8-32) (0:Standard Mask)</source>
        <translation>子网位数 (0,8-32) (0：标准掩码)</translation>
    </message>
    <message>
        <source>New Network Parameters</source>
        <translation>新网络参数</translation>
    </message>
    <message>
        <source>Check &quot;Auto-IP&quot; if &quot;DHCP&quot; is checked.</source>
        <translation>勾选“DHCP”时请同时勾选“Auto-IP”。</translation>
    </message>
    <message>
        <source>Check &quot;Clear Gateway&quot;  if &quot;Auto-IP&quot; is checked.</source>
        <translation>勾选“Auto-IP”时请同时勾选“清除网关”。</translation>
    </message>
    <message>
        <source>If DHCP fails or is not enabled, the device needs to revert to Auto-IP.  If Auto-IP is not set, then the configuration tool will not be able to detect the device.</source>
        <translation>如果 DHCP 失败或未启用，设备需回退到 Auto-IP。若未设置 Auto-IP，配置工具将无法发现该设备。</translation>
    </message>
    <message>
        <source>If &quot;Auto-IP&quot; is set and the Gateway is set, the configuration tool will not be able to detect the device.</source>
        <translation>如果同时设置了“Auto-IP”和网关，配置工具将无法发现该设备。</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Visit Vantorel Website for User Guide...</source>
        <translation>访问 Vantorel 网站获取用户指南(&amp;V)...</translation>
    </message>
    <message>
        <source>View &amp;Help...</source>
        <translation>查看帮助(&amp;H)...</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>关于(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>Network Adapter</source>
        <translation>网络适配器</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>MAC Addr</source>
        <translation>MAC 地址</translation>
    </message>
    <message>
        <source>&amp;About Quillmere...</source>
        <translation>关于 Quillmere(&amp;A)...</translation>
    </message>
    <message>
        <source>Reader network configuration</source>
        <translation>读写器网络配置</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Network Parameters</source>
        <translation>网络参数</translation>
    </message>
    <message>
        <source>The IP Address is not valid</source>
        <translation>IP 地址无效</translation>
    </message>
    <message>
        <source>Selected network adapter not found</source>
        <translation>找不到所选的网络适配器</translation>
    </message>
    <message>
        <source>A discovered reader device must be selected</source>
        <translation>必须选择一台已发现的读写器</translation>
    </message>
    <message>
        <source>No Devce Selected</source>
        <translation>未选择设备</translation>
    </message>
    <message>
        <source>The selected reader device was not found in the list.  How did this happen?</source>
        <translation>列表中找不到所选的读写器。这是怎么发生的？</translation>
    </message>
    <message>
        <source>Selected Device Not Found</source>
        <translation>找不到所选设备</translation>
    </message>
    <message>
        <source>An IP Address cannot be specified if &apos;DHCP&apos;, &apos;BootP&apos;, or &apos;AutoIP&apos; is selected</source>
        <translation>选择了“DHCP”、“BootP”或“AutoIP”时不能指定 IP 地址</translation>
    </message>
    <message>
        <source>An IP Address must be specified if &apos;DHCP&apos;, &apos;BootP&apos;, or &apos;AutoIP&apos; are not selected</source>
        <translation>未选择“DHCP”、“BootP”或“AutoIP”时必须指定 IP 地址</translation>
    </message>
    <message>
        <source>&apos;Clear Gateway&apos; and a Gateway address can not be specified at the same time</source>
        <translation>不能同时指定“清除网关”和网关地址</translation>
    </message>
    <message>
        <source>The number of Subnet Bits is not valid</source>
        <translation>子网位数无效</translation>
    </message>
    <message>
        <source>Select network not found</source>
        <translation>找不到所选网络</translation>
    </message>
    <message>
        <source>Could not get adapters information</source>
        <translation>无法获取网络适配器信息</translation>
    </message>
    <message>
        <source>Create socket failed</source>
        <translation>创建套接字失败</translation>
    </message>
    <message>
        <source>Bind socket failed.  Another application is bound this UDP socket %1.

Find and close that application and try again</source>
        <translation>绑定套接字失败。另一个应用程序已占用 UDP 端口 %1。

请找到并关闭该应用程序后重试</translation>
    </message>
    <message>
        <source>Could not create worker thread for finding devices</source>
        <translation>无法创建用于查找设备的工作线程</translation>
    </message>
    <message>
        <source>Could not create worker thread</source>
        <translation>无法创建工作线程</translation>
    </message>
    <message>
        <source>Could not create stop event</source>
        <translation>无法创建停止事件</translation>
    </message>
    <message>
        <source>Select a network adapter to use for searching</source>
        <translation>请选择用于搜索的网络适配器</translation>
    </message>
    <message>
        <source>No Network Selected</source>
        <translation>未选择网络</translation>
    </message>
    <message>
        <source>Search Address Ranges</source>
        <translation>搜索地址范围</translation>
    </message>
    <message>
        <source>Set Network Configuration</source>
        <translation>设置网络配置</translation>
    </message>
    <message>
        <source>Export Reader List</source>
        <translation>导出读写器列表</translation>
    </message>
    <message>
        <source>Could not write the reader list to %1

%2</source>
        <translation>无法将读写器列表写入 %1

%2</translation>
    </message>
    <message>
        <source>Unable to open Clipboard</source>
        <translation>无法打开剪贴板</translation>
    </message>
    <message>
        <source>Copy Readers to Clipboard</source>
        <translation>将读写器复制到剪贴板</translation>
    </message>
    <message>
        <source>Copy Messages to Clipboard</source>
        <translation>将消息复制到剪贴板</translation>
    </message>
    <message>
        <source>There was a problem allocating enough memory for the selected items</source>
        <translation>无法为所选项目分配足够的内存</translation>
    </message>
    <message>
        <source>Memory Allocation Error</source>
        <translation>内存分配错误</translation>
    </message>
    <message>
        <source>Message Logging</source>
        <translation>消息日志</translation>
    </message>
    <message>
        <source>The message log file cannot be opened, so no datagram is logged:
%1
%2</source>
        <translation>无法打开消息日志文件，因此不会记录任何数据报：
%1
%2</translation>
    </message>
    <message>
        <source>The request to reader %1 (%2) was not sent: %3.</source>
        <translation>发往读写器 %1（%2）的请求未发送：%3。</translation>
    </message>
    <message>
        <source>Readers answer to UDP port %1 on this PC, where a firewall may hold their replies back.</source>
        <translation>读写器会应答到本机的 UDP 端口 %1，防火墙可能会拦截这些应答。</translation>
    </message>
    <message>
        <source>Let them in with &apos;firewall-cmd --add-service=%1&apos; (and with --permanent, then &apos;firewall-cmd --reload&apos;, to keep it) or &apos;ufw allow %2&apos;.</source>
        <translation>可用“firewall-cmd --add-service=%1”放行（加 --permanent 后再执行“firewall-cmd --reload”可永久保留），或使用“ufw allow %2”。</translation>
    </message>
    <message>
        <source>Address In Use</source>
        <translation>地址已被使用</translation>
    </message>
    <message>
        <source>Reader %1 already uses address %2. Two readers with one address cannot be told apart.

Set reader %3 to %4 anyway?</source>
        <translation>读写器 %1 已在使用地址 %2。两台读写器使用同一地址时无法区分。

仍要将读写器 %3 设为 %4 吗？</translation>
    </message>
    <message>
        <source>Check The New Configuration</source>
        <translation>请检查新配置</translation>
    </message>
    <message>
        <source>The network adapter with address %1 went down or lost its link (a cable unplugged?): nothing more was sent. Connect it and try again</source>
        <translation>地址为 %1 的网络适配器已停用或失去链路（网线被拔出？）：未再发送任何内容。请连接后重试</translation>
    </message>
    <message>
        <source>The network adapter no longer has address %1: nothing more was sent. Find the network adapters again and choose one</source>
        <translation>网络适配器已不再拥有地址 %1：未再发送任何内容。请重新查找网络适配器并选择一个</translation>
    </message>
    <message>
        <source>The change to reader %1 is not confirmed: its MAC address now answers from %2, so whether the reader took it cannot be told. Take the device that answers for the reader off the network and search again.</source>
        <translation>读写器 %1 的更改未得到确认：其 MAC 地址现在从 %2 应答，因此无法判断读写器是否已接受更改。请将代替该读写器应答的设备从网络中移除，然后重新搜索。</translation>
    </message>
    <message>
        <source>MAC address %1 answers from %2, so it cannot be told which of them is the reader, and a change could reach the wrong one. Take the device that answers for the reader off the network, or give the clone its own MAC address, and search again.</source>
        <translation>MAC 地址 %1 从 %2 应答，因此无法判断其中哪一个是该读写器，更改可能会发到错误的设备。请将冒充该读写器应答的设备从网络中移除，或为该克隆设备设置自己的 MAC 地址，然后重新搜索。</translation>
    </message>
    <message>
        <source>Reader %1 was found only by asking its address (it answered no broadcast, as a reader behind a router does), and a new IP Address alone is broadcast by its MAC address, which does not cross a router. Give subnet bits or a gateway as well: the change is then sent to the reader&apos;s own address.</source>
        <translation>读写器 %1 仅在按地址询问时才被找到（它不响应广播，路由器后面的读写器就是如此），而单独设置新 IP 地址时，请求会按其 MAC 地址广播，广播无法穿过路由器。请同时给出子网位数或网关：这样更改会发送到读写器自身的地址。</translation>
    </message>
    <message>
        <source>Reader %1 shares its address with another reader, so a request sent to that address could change either of them. Give it a new IP Address alone first: that is sent by its MAC address.</source>
        <translation>读写器 %1 与另一台读写器共用地址，发往该地址的请求可能会更改其中任意一台。请先只为它设置新 IP 地址：该请求按其 MAC 地址发送。</translation>
    </message>
    <message>
        <source>There is a problem with the new configuration of reader %1:</source>
        <translation>读写器 %1 的新配置有一个问题：</translation>
    </message>
    <message>
        <source>There are problems with the new configuration of reader %1:</source>
        <translation>读写器 %1 的新配置有多个问题：</translation>
    </message>
    <message>
        <source>%1 is the broadcast address of every network, which no host can have.</source>
        <translation>%1 是所有网络的广播地址，任何主机都不能使用。</translation>
    </message>
    <message>
        <source>%1 is a multicast address (224.0.0.0 to 239.255.255.255), which no host can have.</source>
        <translation>%1 是组播地址（224.0.0.0 至 239.255.255.255），任何主机都不能使用。</translation>
    </message>
    <message>
        <source>%1 is a reserved address (240.0.0.0 to 255.255.255.254), which no host can have.</source>
        <translation>%1 是保留地址（240.0.0.0 至 255.255.255.254），任何主机都不能使用。</translation>
    </message>
    <message>
        <source>%1 is in 0.0.0.0/8, which no host can have; the reader reads 0.0.M.0 as automatic modes, which AutoIP, DHCP and BootP choose.</source>
        <translation>%1 位于 0.0.0.0/8 内，任何主机都不能使用；读写器会把 0.0.M.0 当作自动模式，这些模式应通过 AutoIP、DHCP 和 BootP 选择。</translation>
    </message>
    <message>
        <source>%1 is the network address of its subnet %2, which no host can have.</source>
        <translation>%1 是其子网 %2 的网络地址，任何主机都不能使用。</translation>
    </message>
    <message>
        <source>%1 is the broadcast address of its subnet %2, which no host can have.</source>
        <translation>%1 是其子网 %2 的广播地址，任何主机都不能使用。</translation>
    </message>
    <message>
        <source>The gateway %1, which the reader keeps, is the new address itself.</source>
        <translation>读写器保留的网关 %1 就是新地址本身。</translation>
    </message>
    <message>
        <source>The gateway %1 is the new address itself.</source>
        <translation>网关 %1 就是新地址本身。</translation>
    </message>
    <message>
        <source>The gateway %1, which the reader keeps, is outside the subnet %2 (the address class&apos;s, for 0 subnet bits) of address %3, so the reader could not reach it.</source>
        <translation>读写器保留的网关 %1 不在地址 %3 的子网 %2（子网位数为 0 时按地址类别确定）内，读写器将无法访问它。</translation>
    </message>
    <message>
        <source>The gateway %1, which the reader keeps, is outside the subnet %2 of address %3, so the reader could not reach it.</source>
        <translation>读写器保留的网关 %1 不在地址 %3 的子网 %2 内，读写器将无法访问它。</translation>
    </message>
    <message>
        <source>The gateway %1 is outside the subnet %2 (the address class&apos;s, for 0 subnet bits) of address %3, so the reader could not reach it.</source>
        <translation>网关 %1 不在地址 %3 的子网 %2（子网位数为 0 时按地址类别确定）内，读写器将无法访问它。</translation>
    </message>
    <message>
        <source>The gateway %1 is outside the subnet %2 of address %3, so the reader could not reach it.</source>
        <translation>网关 %1 不在地址 %3 的子网 %2 内，读写器将无法访问它。</translation>
    </message>
    <message>
        <source>Reader %1 already uses address %2; two readers with one address cannot be told apart.</source>
        <translation>读写器 %1 已在使用地址 %2；两台读写器使用同一地址时无法区分。</translation>
    </message>
    <message>
        <source>A reader given an address that no host can have no longer answers a search, and only a reset at the reader brings it back.</source>
        <translation>被设为任何主机都不能使用的地址后，读写器将不再响应搜索，只有在读写器上复位才能恢复。</translation>
    </message>
    <message>
        <source>Set reader %1 to %2 anyway?</source>
        <translation>仍要将读写器 %1 设为 %2 吗？</translation>
    </message>
    <message>
        <source>Reader %1 did not take the change: %2. It may still be restarting: search again in a few seconds.</source>
        <translation>读写器 %1 未接受更改：%2。它可能仍在重启：请过几秒钟再搜索。</translation>
    </message>
    <message>
        <source>Reader %1 did not take the change: %2.</source>
        <translation>读写器 %1 未接受更改：%2。</translation>
    </message>
    <message>
        <source>it did not answer the discovery after the change</source>
        <translation>更改后它未响应搜索</translation>
    </message>
    <message>
        <source>it now shares address %1 with another reader, so its configuration cannot be told apart</source>
        <translation>它现在与另一台读写器共用地址 %1，因此无法区分其配置</translation>
    </message>
    <message>
        <source>it did not send its configuration after the change</source>
        <translation>更改后它未发送配置</translation>
    </message>
    <message>
        <source>the request could not be sent: %1</source>
        <translation>请求无法发送：%1</translation>
    </message>
    <message>
        <source>The range %1 is not an address range: give A.B.C.D/N (N 16 to 32), FIRST-LAST or one address</source>
        <translation>范围 %1 不是地址范围：请给出 A.B.C.D/N（N 为 16 至 32）、起始-结束或单个地址</translation>
    </message>
    <message>
        <source>The range %1 holds more than 65,536 addresses (a /16): give a smaller range</source>
        <translation>范围 %1 包含超过 65,536 个地址（一个 /16）：请给出更小的范围</translation>
    </message>
    <message>
        <source>The range %1: the last address comes before the first</source>
        <translation>范围 %1：结束地址在起始地址之前</translation>
    </message>
    <message>
        <source>The range %1 holds addresses no reader can have (0.0.0.0/8, multicast, reserved or broadcast): give unicast addresses</source>
        <translation>范围 %1 包含读写器不能使用的地址（0.0.0.0/8、组播、保留或广播地址）：请给出单播地址</translation>
    </message>
    <message>
        <source>The range %1: the ranges hold more than 65,536 addresses in all</source>
        <translation>范围 %1：各范围合计超过 65,536 个地址</translation>
    </message>
    <message>
        <source>The range %1 is not reached through the adapter %2: the system has no route to it</source>
        <translation>无法通过适配器 %2 访问范围 %1：系统没有到达它的路由</translation>
    </message>
    <message>
        <source>The range %1 is not reached through the adapters %2: the system has no route to it</source>
        <translation>无法通过适配器 %2 访问范围 %1：系统没有到达它的路由</translation>
    </message>
    <message>
        <source>The range %1 is not reached through the adapter %2: the system sends to it from %3; search on that adapter (-a %4) or add a route</source>
        <translation>无法通过适配器 %2 访问范围 %1：系统从 %3 向其发送；请在该适配器上搜索（-a %4）或添加路由</translation>
    </message>
    <message>
        <source>The range %1 is not reached through the adapters %2: the system sends to it from %3; search on that adapter (-a %4) or add a route</source>
        <translation>无法通过适配器 %2 访问范围 %1：系统从 %3 向其发送；请在该适配器上搜索（-a %4）或添加路由</translation>
    </message>
    <message>
        <source>it reports %1</source>
        <translation>它报告的是 %1</translation>
    </message>
    <message>
        <source>no configuration received</source>
        <translation>未收到配置</translation>
    </message>
    <message>
        <source>no automatic mode</source>
        <translation>无自动模式</translation>
    </message>
    <message>
        <source>address %1 (%2), subnet bits %3, gateway %4</source>
        <translation>地址 %1（%2），子网位数 %3，网关 %4</translation>
    </message>
    <message>
        <source>address %1, subnet bits %2, gateway %3</source>
        <translation>地址 %1，子网位数 %2，网关 %3</translation>
    </message>
    <message>
        <source>address %1, now shared with another reader (its configuration cannot be read while two readers answer from one address)</source>
        <translation>地址 %1，现与另一台读写器共用（两台读写器从同一地址应答时无法读取其配置）</translation>
    </message>
    <message>
        <source>Could not create receive message event</source>
        <translation>无法创建接收消息事件</translation>
    </message>
    <message>
        <source>Selected network not found</source>
        <translation>找不到所选网络</translation>
    </message>
    <message>
        <source>Reader %1 cannot be sent a new IP Address alone: that request is broadcast and names the reader by the last two bytes of its MAC address, and reader %2 ends in the same two bytes, so it would take it too. Give subnet bits or a gateway as well: the change is then sent to the reader&apos;s own address.</source>
        <translation>不能只为读写器 %1 设置新 IP 地址：该请求以广播方式发送，并按 MAC 地址的最后两个字节指定读写器，而读写器 %2 的最后两个字节与之相同，也会接受该请求。请同时给出子网位数或网关：这样更改会发送到读写器自身的地址。</translation>
    </message>
    <message>
        <source>Reader %1 cannot be sent a new IP Address alone: that request is broadcast and names the reader by the last two bytes of its MAC address, and readers %2 end in the same two bytes, so they would take it too. Give subnet bits or a gateway as well: the change is then sent to the reader&apos;s own address.</source>
        <translation>不能只为读写器 %1 设置新 IP 地址：该请求以广播方式发送，并按 MAC 地址的最后两个字节指定读写器，而读写器 %2 的最后两个字节与之相同，也会接受该请求。请同时给出子网位数或网关：这样更改会发送到读写器自身的地址。</translation>
    </message>
</context>
<context>
    <name>ReaderExport</name>
    <message>
        <source>Export Reader List</source>
        <translation>导出读写器列表</translation>
    </message>
    <message>
        <source>Comma-Separated Values (*.csv)</source>
        <translation>逗号分隔值 (*.csv)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
</context>
</TS>
