<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Version: %1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>Quillmere - About </source>
        <translation>Quillmere – Info</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Copyright (C) 2026 Quillmere developers</source>
        <translation>Copyright (C) 2026 die Quillmere-Entwickler</translation>
    </message>
</context>
<context>
    <name>Activity</name>
    <message>
        <source>Finding Network Adapters...</source>
        <translation>Netzwerkadapter werden gesucht...</translation>
    </message>
    <message>
        <source>Found %1 (%2 %3)</source>
        <translation>Gefunden: %1 (%2 %3)</translation>
    </message>
    <message>
        <source>...Finished</source>
        <translation>...Fertig</translation>
    </message>
    <message>
        <source>Finding Reader Devices for %1...</source>
        <translation>Lesegeräte werden über %1 gesucht...</translation>
    </message>
    <message numerus="yes">
        <source>Asking %n addresses by unicast for readers behind a router...</source>
        <translation>
            <numerusform>%n Adresse wird per Unicast nach Lesegeräten hinter einem Router gefragt...</numerusform>
            <numerusform>%n Adressen werden per Unicast nach Lesegeräten hinter einem Router gefragt...</numerusform>
        </translation>
    </message>
    <message>
        <source>Getting Extended Version for devices...</source>
        <translation>Erweiterte Version der Geräte wird abgefragt...</translation>
    </message>
    <message>
        <source>Getting Configuration Version...</source>
        <translation>Konfiguration wird abgefragt...</translation>
    </message>
    <message numerus="yes">
        <source>...Finished. Found %n device(s)</source>
        <translation>
            <numerusform>...Fertig. %n Gerät gefunden</numerusform>
            <numerusform>...Fertig. %n Geräte gefunden</numerusform>
        </translation>
    </message>
    <message>
        <source>No reader answered: check that %1 is the adapter on the readers&apos; network, that they are on its subnet, and that the firewall lets in UDP port %2</source>
        <translation>Kein Lesegerät hat geantwortet: Prüfen Sie, ob %1 der Adapter im Netz der Lesegeräte ist, ob diese in seinem Subnetz liegen und ob die Firewall UDP-Port %2 durchlässt</translation>
    </message>
    <message numerus="yes">
        <source>%n of them answered only when asked by address (behind a router): change those with subnet bits or a gateway, so that the change goes to their address</source>
        <translation>
            <numerusform>%n davon hat nur auf Anfrage an seine Adresse geantwortet (hinter einem Router): Ändern Sie es mit Subnetzbits oder einem Gateway, damit die Änderung an seine Adresse geht</numerusform>
            <numerusform>%n davon haben nur auf Anfrage an ihre Adresse geantwortet (hinter einem Router): Ändern Sie diese mit Subnetzbits oder einem Gateway, damit die Änderung an ihre Adresse geht</numerusform>
        </translation>
    </message>
    <message>
        <source>Not every reader answered: %1 of %2 sent no configuration and %3 no extended version</source>
        <translation>Nicht jedes Lesegerät hat geantwortet: %1 von %2 haben keine Konfiguration gesendet und %3 keine erweiterte Version</translation>
    </message>
    <message>
        <source>Not every reader answered: %1 of %2 sent no configuration</source>
        <translation>Nicht jedes Lesegerät hat geantwortet: %1 von %2 haben keine Konfiguration gesendet</translation>
    </message>
    <message>
        <source>Not every reader answered: %1 of %2 sent no extended version</source>
        <translation>Nicht jedes Lesegerät hat geantwortet: %1 von %2 haben keine erweiterte Version gesendet</translation>
    </message>
    <message>
        <source>Worker: recvfrom() failed with error %1</source>
        <translation>Worker: recvfrom() mit Fehler %1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>Readers %1 share address %2: their extended versions and configurations cannot be told apart and are not shown</source>
        <translation>Die Lesegeräte %1 teilen sich die Adresse %2: Ihre erweiterten Versionen und Konfigurationen sind nicht unterscheidbar und werden nicht angezeigt</translation>
    </message>
    <message>
        <source>Reader %1 also answers from %2</source>
        <translation>Lesegerät %1 antwortet auch von %2</translation>
    </message>
    <message>
        <source>MAC address %1 answers from %2: which of them is the reader cannot be told, so no change is sent to it</source>
        <translation>MAC-Adresse %1 antwortet von %2: Welches davon das Lesegerät ist, lässt sich nicht feststellen, daher wird keine Änderung an sie gesendet</translation>
    </message>
    <message>
        <source>MAC address %1 also answers from %2</source>
        <translation>MAC-Adresse %1 antwortet auch von %2</translation>
    </message>
    <message>
        <source>Worker: Received Msg:%1</source>
        <translation>Worker: Nachricht empfangen:%1</translation>
    </message>
    <message>
        <source>Received Firmware Response from %1</source>
        <translation>Firmware-Antwort von %1 empfangen</translation>
    </message>
    <message>
        <source>Received Extended Version Response from %1</source>
        <translation>Antwort mit erweiterter Version von %1 empfangen</translation>
    </message>
    <message>
        <source>Received Configuration Response from %1</source>
        <translation>Konfigurationsantwort von %1 empfangen</translation>
    </message>
    <message>
        <source>Worker: Received 0xFC Command: Len:%1 from: %2</source>
        <translation>Worker: 0xFC-Befehl empfangen: Länge:%1 von: %2</translation>
    </message>
    <message>
        <source>Received Set Network Configuration Response from %1</source>
        <translation>Antwort auf Netzwerkkonfiguration von %1 empfangen</translation>
    </message>
    <message>
        <source>The response from %1 is not counted: the request was not sent to it</source>
        <translation>Die Antwort von %1 zählt nicht: Die Anfrage ging nicht an dieses Gerät</translation>
    </message>
    <message>
        <source>Set Network Configuration for reader %1 (%2) not sent: %3</source>
        <translation>Netzwerkkonfiguration für Lesegerät %1 (%2) nicht gesendet: %3</translation>
    </message>
    <message>
        <source>Setting Network Configuration to %1 on reader %2 (%3)</source>
        <translation>Netzwerkkonfiguration %1 wird auf Lesegerät %2 (%3) gesetzt</translation>
    </message>
    <message>
        <source>Set Network Configuration Timeout.</source>
        <translation>Zeitüberschreitung beim Setzen der Netzwerkkonfiguration.</translation>
    </message>
    <message>
        <source>Setting Network Configuration for %1</source>
        <translation>Netzwerkkonfiguration für %1 wird gesetzt</translation>
    </message>
    <message>
        <source>Set Network Configuration cancelled: %1 is in use by reader %2</source>
        <translation>Setzen der Netzwerkkonfiguration abgebrochen: %1 wird von Lesegerät %2 verwendet</translation>
    </message>
    <message>
        <source>Set Network Configuration cancelled: %1</source>
        <translation>Setzen der Netzwerkkonfiguration abgebrochen: %1</translation>
    </message>
    <message>
        <source>Reader %1 took the new configuration: %2; it answers from %3</source>
        <translation>Lesegerät %1 hat die neue Konfiguration übernommen: %2; es antwortet von %3</translation>
    </message>
    <message>
        <source>Reader %1 took the new configuration: %2</source>
        <translation>Lesegerät %1 hat die neue Konfiguration übernommen: %2</translation>
    </message>
    <message>
        <source>Not asking %1 addresses of the ranges: %2 are the network or broadcast address of a subnet of %3, %4 are sent out of another interface</source>
        <translation>%1 Adressen der Bereiche werden nicht abgefragt: %2 sind Netz- oder Broadcast-Adresse eines Subnetzes von %3, %4 werden über eine andere Schnittstelle gesendet</translation>
    </message>
    <message>
        <source>%1 addresses of the ranges were not asked: the system&apos;s send queue stayed full (addresses that no host answers hold it for seconds); narrow the ranges or lower the rate</source>
        <translation>%1 Adressen der Bereiche wurden nicht abgefragt: die Sendewarteschlange des Systems blieb voll (Adressen, auf die kein Host antwortet, belegen sie sekundenlang); verkleinern Sie die Bereiche oder senken Sie die Rate</translation>
    </message>
    <message>
        <source>%1 queries could not be sent: %2</source>
        <translation>%1 Abfragen konnten nicht gesendet werden: %2</translation>
    </message>
    <message>
        <source>More readers answered than an adapter&apos;s subnet can hold (%1): the others are not listed</source>
        <translation>Mehr Lesegeräte haben geantwortet, als das Subnetz eines Adapters fassen kann (%1): die übrigen werden nicht aufgeführt</translation>
    </message>
    <message>
        <source>Extended Version Response from %1 is %2 bytes, shorter than %3: not read</source>
        <translation>Antwort mit erweiterter Version von %1 ist %2 Byte lang, kürzer als %3: nicht gelesen</translation>
    </message>
    <message>
        <source>Configuration Response from %1 is %2 bytes, shorter than %3: not read</source>
        <translation>Konfigurationsantwort von %1 ist %2 Byte lang, kürzer als %3: nicht gelesen</translation>
    </message>
    <message>
        <source>The change to reader %1 is not confirmed: its MAC address now answers from %2, so whether the reader took it cannot be told</source>
        <translation>Die Änderung an Lesegerät %1 ist nicht bestätigt: seine MAC-Adresse antwortet jetzt von %2, daher lässt sich nicht sagen, ob das Lesegerät sie übernommen hat</translation>
    </message>
</context>
<context>
    <name>ActivityMenu</name>
    <message>
        <source>Select &amp;All Responses</source>
        <translation>&amp;Alle Antworten auswählen</translation>
    </message>
    <message>
        <source>&amp;Copy Selected Responses to Clipboard</source>
        <translation>Ausgewählte Antworten in die Zwischenablage &amp;kopieren</translation>
    </message>
    <message>
        <source>C&amp;lear All Responses</source>
        <translation>Alle Antworten &amp;leeren</translation>
    </message>
</context>
<context>
    <name>CheatSheet</name>
    <message>
        <source>Subnet Cheat Sheet</source>
        <translation>Subnetz-Übersicht</translation>
    </message>
    <message>
        <source># Subnet Bits</source>
        <translation>Subnetzbits</translation>
    </message>
    <message>
        <source>Subnet</source>
        <translation>Subnetzmaske</translation>
    </message>
    <message>
        <source># Addresses</source>
        <translation>Adressen</translation>
    </message>
</context>
<context>
    <name>HelpDialog</name>
    <message>
        <source>Quillmere - Help</source>
        <translation>Quillmere – Hilfe</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Could not find resource</source>
        <translation>Ressource nicht gefunden</translation>
    </message>
    <message>
        <source>Could not load resource</source>
        <translation>Ressource konnte nicht geladen werden</translation>
    </message>
    <message>
        <source>Could not allocate memeory for resource</source>
        <translation>Kein Speicher für die Ressource verfügbar</translation>
    </message>
</context>
<context>
    <name>LoggingCommand</name>
    <message>
        <source>Message Log File</source>
        <translation>Nachrichtenprotokolldatei</translation>
    </message>
    <message>
        <source>Message Log File (*.log)</source>
        <translation>Nachrichtenprotokolldatei (*.log)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>, down</source>
        <translation>, inaktiv</translation>
    </message>
    <message>
        <source>Another reader answers from this address: their extended versions and configurations cannot be told apart and are not shown. Give one of them a new IP Address.</source>
        <translation>Ein weiteres Lesegerät antwortet von dieser Adresse: Ihre erweiterten Versionen und Konfigurationen sind nicht unterscheidbar und werden nicht angezeigt. Geben Sie einem von beiden eine neue IP-Adresse.</translation>
    </message>
    <message>
        <source>This MAC address is also reported from another address: which of them is the reader cannot be told, so no change is sent to it. Take the device that copies it off the network.</source>
        <translation>Diese MAC-Adresse wird auch von einer anderen Adresse gemeldet: Welches davon das Lesegerät ist, lässt sich nicht feststellen, daher wird keine Änderung an sie gesendet. Nehmen Sie das Gerät, das sie kopiert, vom Netz.</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Message Logging...</source>
        <translation>&amp;Nachrichtenprotokoll...</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source># Subnet Bits</source>
        <translation>Subnetzbits</translation>
    </message>
    <message>
        <source>New IP Address</source>
        <translation>Neue IP-Adresse</translation>
    </message>
    <message>
        <source>New Gateway</source>
        <translation>Neues Gateway</translation>
    </message>
    <message>
        <source>New # Subnet Bits</source>
        <translation>Neue Subnetzbits</translation>
    </message>
    <message>
        <source>New AutoIP</source>
        <translation>Neu: AutoIP</translation>
    </message>
    <message>
        <source>New DHCP</source>
        <translation>Neu: DHCP</translation>
    </message>
    <message>
        <source>New BootP</source>
        <translation>Neu: BootP</translation>
    </message>
    <message>
        <source>Network adapters</source>
        <translation>Netzwerkadapter</translation>
    </message>
    <message>
        <source>Reader devices</source>
        <translation>Lesegeräte</translation>
    </message>
    <message>
        <source>Activity</source>
        <translation>Aktivität</translation>
    </message>
    <message>
        <source>Quillmere logo</source>
        <translation>Quillmere-Logo</translation>
    </message>
    <message>
        <source>Choose the adapter that faces the readers</source>
        <translation>Wählen Sie den Adapter, der zu den Lesegeräten zeigt</translation>
    </message>
    <message>
        <source>Choose a reader to see and change its network parameters</source>
        <translation>Wählen Sie ein Lesegerät, um seine Netzwerkparameter zu sehen und zu ändern</translation>
    </message>
    <message>
        <source>What the searches and changes did, newest last</source>
        <translation>Was die Suchen und Änderungen getan haben, das Neueste zuletzt</translation>
    </message>
    <message>
        <source>Find Network &amp;Adapters</source>
        <translation>Netzwerk&amp;adapter suchen</translation>
    </message>
    <message>
        <source>Find &amp;Reader Devices</source>
        <translation>&amp;Lesegeräte suchen</translation>
    </message>
    <message>
        <source>Auto&amp;IP</source>
        <translation>Auto&amp;IP</translation>
    </message>
    <message>
        <source>&amp;DHCP</source>
        <translation>DH&amp;CP</translation>
    </message>
    <message>
        <source>&amp;BootP</source>
        <translation>&amp;BootP</translation>
    </message>
    <message>
        <source>Clear &amp;Gateway</source>
        <translation>&amp;Gateway löschen</translation>
    </message>
    <message>
        <source>&amp;Subnet Cheat Sheet</source>
        <translation>&amp;Subnetz-Übersicht</translation>
    </message>
    <message>
        <source>Set &amp;Network Configuration</source>
        <translation>&amp;Netzwerkkonfiguration setzen</translation>
    </message>
    <message>
        <source>Filter readers</source>
        <translation>Geräte filtern</translation>
    </message>
    <message>
        <source>Clear filter</source>
        <translation>Filter leeren</translation>
    </message>
    <message>
        <source>Menu bar</source>
        <translation>Menüleiste</translation>
    </message>
    <message>
        <source>&amp;Export Reader List...</source>
        <translation>Lesegeräteliste &amp;exportieren...</translation>
    </message>
    <message>
        <source>Search &amp;Address Ranges...</source>
        <translation>&amp;Adressbereiche für die Suche...</translation>
    </message>
    <message>
        <source>Search Address Ranges</source>
        <translation>Adressbereiche für die Suche</translation>
    </message>
    <message>
        <source>Readers behind a router answer no broadcast. Every search also asks each address of these ranges: A.B.C.D/N, FIRST-LAST or one address, separated by blanks or commas, 65,536 addresses at most. Leave it empty to search by broadcast alone.</source>
        <translation>Lesegeräte hinter einem Router antworten auf keinen Broadcast. Jede Suche fragt zusätzlich jede Adresse dieser Bereiche ab: A.B.C.D/N, ERSTE-LETZTE oder eine einzelne Adresse, getrennt durch Leerzeichen oder Kommas, höchstens 65.536 Adressen. Leer lassen, um nur per Broadcast zu suchen.</translation>
    </message>
    <message>
        <source>Address ranges</source>
        <translation>Adressbereiche</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>No reader answered. Check that %1 is the adapter on the readers&apos; network and that they are on its subnet.</source>
        <translation>Kein Lesegerät hat geantwortet. Prüfen Sie, ob %1 der Adapter im Netz der Lesegeräte ist und ob diese in seinem Subnetz liegen.</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>Beschäftigt</translation>
    </message>
    <message>
        <source>Find Network Adapters</source>
        <translation>Netzwerkadapter suchen</translation>
    </message>
    <message>
        <source>Find Reader Devices</source>
        <translation>Lesegeräte suchen</translation>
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
        <translation>Gateway löschen</translation>
    </message>
    <message>
        <source>Subnet Cheat Sheet</source>
        <translation>Subnetz-Übersicht</translation>
    </message>
    <message>
        <source>Set Network Configuration</source>
        <translation>Netzwerkkonfiguration setzen</translation>
    </message>
    <message>
        <source>Curent Network Parameters</source>
        <translation>Aktuelle Netzwerkparameter</translation>
    </message>
    <message>
        <source># Subnet Bits (0,8-32) (0:Standard Mask)</source>
        <translation>Subnetzbits (0,8-32) (0:Standardmaske)</translation>
    </message>
    <message>
        <source>New Network Parameters</source>
        <translation>Neue Netzwerkparameter</translation>
    </message>
    <message>
        <source>Check &quot;Auto-IP&quot; if &quot;DHCP&quot; is checked.</source>
        <translation>„Auto-IP“ wählen, wenn „DHCP“ gewählt ist.</translation>
    </message>
    <message>
        <source>Check &quot;Clear Gateway&quot;  if &quot;Auto-IP&quot; is checked.</source>
        <translation>„Gateway löschen“ wählen, wenn „Auto-IP“ gewählt ist.</translation>
    </message>
    <message>
        <source>If DHCP fails or is not enabled, the device needs to revert to Auto-IP.  If Auto-IP is not set, then the configuration tool will not be able to detect the device.</source>
        <translation>Schlägt DHCP fehl oder ist es aus, muss das Gerät auf Auto-IP zurückfallen. Ohne Auto-IP kann das Konfigurationsprogramm das Gerät nicht finden.</translation>
    </message>
    <message>
        <source>If &quot;Auto-IP&quot; is set and the Gateway is set, the configuration tool will not be able to detect the device.</source>
        <translation>Sind „Auto-IP“ und ein Gateway gesetzt, kann das Konfigurationsprogramm das Gerät nicht finden.</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Visit Vantorel Website for User Guide...</source>
        <translation>&amp;Vantorel-Website mit Benutzerhandbuch öffnen...</translation>
    </message>
    <message>
        <source>View &amp;Help...</source>
        <translation>&amp;Hilfe anzeigen...</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Network Adapter</source>
        <translation>Netzwerkadapter</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>MAC Addr</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>&amp;About Quillmere...</source>
        <translation>Ü&amp;ber Quillmere...</translation>
    </message>
    <message>
        <source>Reader network configuration</source>
        <translation>Netzwerkeinstellungen für Lesegeräte</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Network Parameters</source>
        <translation>Netzwerkparameter</translation>
    </message>
    <message>
        <source>The IP Address is not valid</source>
        <translation>Die IP-Adresse ist ungültig</translation>
    </message>
    <message>
        <source>Selected network adapter not found</source>
        <translation>Der gewählte Netzwerkadapter wurde nicht gefunden</translation>
    </message>
    <message>
        <source>A discovered reader device must be selected</source>
        <translation>Ein gefundenes Lesegerät muss ausgewählt sein</translation>
    </message>
    <message>
        <source>No Devce Selected</source>
        <translation>Kein Gerät ausgewählt</translation>
    </message>
    <message>
        <source>The selected reader device was not found in the list.  How did this happen?</source>
        <translation>Das gewählte Lesegerät steht nicht in der Liste. Wie konnte das passieren?</translation>
    </message>
    <message>
        <source>Selected Device Not Found</source>
        <translation>Gewähltes Gerät nicht gefunden</translation>
    </message>
    <message>
        <source>An IP Address cannot be specified if &apos;DHCP&apos;, &apos;BootP&apos;, or &apos;AutoIP&apos; is selected</source>
        <translation>Eine IP-Adresse kann nicht angegeben werden, wenn „DHCP“, „BootP“ oder „AutoIP“ gewählt ist</translation>
    </message>
    <message>
        <source>An IP Address must be specified if &apos;DHCP&apos;, &apos;BootP&apos;, or &apos;AutoIP&apos; are not selected</source>
        <translation>Eine IP-Adresse muss angegeben werden, wenn weder „DHCP“ noch „BootP“ noch „AutoIP“ gewählt ist</translation>
    </message>
    <message>
        <source>&apos;Clear Gateway&apos; and a Gateway address can not be specified at the same time</source>
        <translation>„Gateway löschen“ und eine Gateway-Adresse können nicht gleichzeitig angegeben werden</translation>
    </message>
    <message>
        <source>The number of Subnet Bits is not valid</source>
        <translation>Die Anzahl der Subnetzbits ist ungültig</translation>
    </message>
    <message>
        <source>Select network not found</source>
        <translation>Gewähltes Netzwerk nicht gefunden</translation>
    </message>
    <message>
        <source>Could not get adapters information</source>
        <translation>Die Angaben zu den Netzwerkadaptern konnten nicht abgefragt werden</translation>
    </message>
    <message>
        <source>Create socket failed</source>
        <translation>Socket konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Bind socket failed.  Another application is bound this UDP socket %1.

Find and close that application and try again</source>
        <translation>Socket konnte nicht gebunden werden. Eine andere Anwendung belegt den UDP-Port %1.

Suchen und schließen Sie diese Anwendung und versuchen Sie es erneut</translation>
    </message>
    <message>
        <source>Could not create worker thread for finding devices</source>
        <translation>Der Arbeitsthread für die Gerätesuche konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>Could not create worker thread</source>
        <translation>Der Arbeitsthread konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>Could not create stop event</source>
        <translation>Das Stopp-Ereignis konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Select a network adapter to use for searching</source>
        <translation>Wählen Sie einen Netzwerkadapter für die Suche</translation>
    </message>
    <message>
        <source>No Network Selected</source>
        <translation>Kein Netzwerk ausgewählt</translation>
    </message>
    <message>
        <source>Search Address Ranges</source>
        <translation>Adressbereiche für die Suche</translation>
    </message>
    <message>
        <source>Set Network Configuration</source>
        <translation>Netzwerkkonfiguration setzen</translation>
    </message>
    <message>
        <source>Export Reader List</source>
        <translation>Lesegeräteliste exportieren</translation>
    </message>
    <message>
        <source>Could not write the reader list to %1

%2</source>
        <translation>Die Lesegeräteliste konnte nicht nach %1 geschrieben werden

%2</translation>
    </message>
    <message>
        <source>Unable to open Clipboard</source>
        <translation>Die Zwischenablage kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Copy Readers to Clipboard</source>
        <translation>Lesegeräte in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Copy Messages to Clipboard</source>
        <translation>Meldungen in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>There was a problem allocating enough memory for the selected items</source>
        <translation>Für die ausgewählten Einträge konnte nicht genug Speicher belegt werden</translation>
    </message>
    <message>
        <source>Memory Allocation Error</source>
        <translation>Speicherfehler</translation>
    </message>
    <message>
        <source>Message Logging</source>
        <translation>Nachrichtenprotokoll</translation>
    </message>
    <message>
        <source>The message log file cannot be opened, so no datagram is logged:
%1
%2</source>
        <translation>Die Nachrichtenprotokolldatei lässt sich nicht öffnen, daher wird kein Datagramm protokolliert:
%1
%2</translation>
    </message>
    <message>
        <source>The request to reader %1 (%2) was not sent: %3.</source>
        <translation>Die Anfrage an Lesegerät %1 (%2) wurde nicht gesendet: %3.</translation>
    </message>
    <message>
        <source>Readers answer to UDP port %1 on this PC, where a firewall may hold their replies back.</source>
        <translation>Lesegeräte antworten an UDP-Port %1 dieses PCs, wo eine Firewall ihre Antworten zurückhalten kann.</translation>
    </message>
    <message>
        <source>Let them in with &apos;firewall-cmd --add-service=%1&apos; (and with --permanent, then &apos;firewall-cmd --reload&apos;, to keep it) or &apos;ufw allow %2&apos;.</source>
        <translation>Lassen Sie sie mit „firewall-cmd --add-service=%1“ (dauerhaft mit --permanent und danach „firewall-cmd --reload“) oder „ufw allow %2“ herein.</translation>
    </message>
    <message>
        <source>Address In Use</source>
        <translation>Adresse belegt</translation>
    </message>
    <message>
        <source>Reader %1 already uses address %2. Two readers with one address cannot be told apart.

Set reader %3 to %4 anyway?</source>
        <translation>Lesegerät %1 verwendet bereits die Adresse %2. Zwei Lesegeräte mit einer Adresse sind nicht unterscheidbar.

Lesegerät %3 trotzdem auf %4 setzen?</translation>
    </message>
    <message>
        <source>Check The New Configuration</source>
        <translation>Neue Konfiguration prüfen</translation>
    </message>
    <message>
        <source>The network adapter with address %1 went down or lost its link (a cable unplugged?): nothing more was sent. Connect it and try again</source>
        <translation>Der Netzwerkadapter mit der Adresse %1 wurde deaktiviert oder hat seine Verbindung verloren (Kabel gezogen?): es wurde nichts mehr gesendet. Verbinden Sie ihn und versuchen Sie es erneut</translation>
    </message>
    <message>
        <source>The network adapter no longer has address %1: nothing more was sent. Find the network adapters again and choose one</source>
        <translation>Der Netzwerkadapter hat die Adresse %1 nicht mehr: es wurde nichts mehr gesendet. Suchen Sie die Netzwerkadapter erneut und wählen Sie einen aus</translation>
    </message>
    <message>
        <source>The change to reader %1 is not confirmed: its MAC address now answers from %2, so whether the reader took it cannot be told. Take the device that answers for the reader off the network and search again.</source>
        <translation>Die Änderung an Lesegerät %1 ist nicht bestätigt: seine MAC-Adresse antwortet jetzt von %2, daher lässt sich nicht sagen, ob das Lesegerät sie übernommen hat. Nehmen Sie das Gerät, das für das Lesegerät antwortet, vom Netz und suchen Sie erneut.</translation>
    </message>
    <message>
        <source>MAC address %1 answers from %2, so it cannot be told which of them is the reader, and a change could reach the wrong one. Take the device that answers for the reader off the network, or give the clone its own MAC address, and search again.</source>
        <translation>MAC-Adresse %1 antwortet von %2, daher lässt sich nicht feststellen, welches davon das Lesegerät ist, und eine Änderung könnte das falsche erreichen. Nehmen Sie das Gerät, das für das Lesegerät antwortet, vom Netz oder geben Sie dem Klon eine eigene MAC-Adresse, und suchen Sie erneut.</translation>
    </message>
    <message>
        <source>Reader %1 was found only by asking its address (it answered no broadcast, as a reader behind a router does), and a new IP Address alone is broadcast by its MAC address, which does not cross a router. Give subnet bits or a gateway as well: the change is then sent to the reader&apos;s own address.</source>
        <translation>Lesegerät %1 wurde nur durch Abfrage seiner Adresse gefunden (es antwortete auf keinen Broadcast, wie ein Lesegerät hinter einem Router), und eine neue IP-Adresse allein wird per Broadcast an seine MAC-Adresse gesendet, der keinen Router überquert. Geben Sie zusätzlich Subnetzbits oder ein Gateway an: Dann geht die Änderung an die eigene Adresse des Lesegeräts.</translation>
    </message>
    <message>
        <source>Reader %1 shares its address with another reader, so a request sent to that address could change either of them. Give it a new IP Address alone first: that is sent by its MAC address.</source>
        <translation>Lesegerät %1 teilt seine Adresse mit einem anderen Lesegerät, daher könnte eine Anfrage an diese Adresse jedes der beiden ändern. Geben Sie ihm zuerst nur eine neue IP-Adresse: Diese wird über seine MAC-Adresse gesendet.</translation>
    </message>
    <message>
        <source>There is a problem with the new configuration of reader %1:</source>
        <translation>Die neue Konfiguration von Lesegerät %1 hat ein Problem:</translation>
    </message>
    <message>
        <source>There are problems with the new configuration of reader %1:</source>
        <translation>Die neue Konfiguration von Lesegerät %1 hat mehrere Probleme:</translation>
    </message>
    <message>
        <source>%1 is the broadcast address of every network, which no host can have.</source>
        <translation>%1 ist die Broadcast-Adresse aller Netze, die kein Host haben kann.</translation>
    </message>
    <message>
        <source>%1 is a multicast address (224.0.0.0 to 239.255.255.255), which no host can have.</source>
        <translation>%1 ist eine Multicast-Adresse (224.0.0.0 bis 239.255.255.255), die kein Host haben kann.</translation>
    </message>
    <message>
        <source>%1 is a reserved address (240.0.0.0 to 255.255.255.254), which no host can have.</source>
        <translation>%1 ist eine reservierte Adresse (240.0.0.0 bis 255.255.255.254), die kein Host haben kann.</translation>
    </message>
    <message>
        <source>%1 is in 0.0.0.0/8, which no host can have; the reader reads 0.0.M.0 as automatic modes, which AutoIP, DHCP and BootP choose.</source>
        <translation>%1 liegt in 0.0.0.0/8, das kein Host haben kann; das Lesegerät liest 0.0.M.0 als automatische Modi, die AutoIP, DHCP und BootP wählen.</translation>
    </message>
    <message>
        <source>%1 is the network address of its subnet %2, which no host can have.</source>
        <translation>%1 ist die Netzadresse seines Subnetzes %2, die kein Host haben kann.</translation>
    </message>
    <message>
        <source>%1 is the broadcast address of its subnet %2, which no host can have.</source>
        <translation>%1 ist die Broadcast-Adresse seines Subnetzes %2, die kein Host haben kann.</translation>
    </message>
    <message>
        <source>The gateway %1, which the reader keeps, is the new address itself.</source>
        <translation>Das Gateway %1, das das Lesegerät behält, ist die neue Adresse selbst.</translation>
    </message>
    <message>
        <source>The gateway %1 is the new address itself.</source>
        <translation>Das Gateway %1 ist die neue Adresse selbst.</translation>
    </message>
    <message>
        <source>The gateway %1, which the reader keeps, is outside the subnet %2 (the address class&apos;s, for 0 subnet bits) of address %3, so the reader could not reach it.</source>
        <translation>Das Gateway %1, das das Lesegerät behält, liegt außerhalb des Subnetzes %2 (das der Adressklasse, bei 0 Subnetzbits) der Adresse %3, daher könnte das Lesegerät es nicht erreichen.</translation>
    </message>
    <message>
        <source>The gateway %1, which the reader keeps, is outside the subnet %2 of address %3, so the reader could not reach it.</source>
        <translation>Das Gateway %1, das das Lesegerät behält, liegt außerhalb des Subnetzes %2 der Adresse %3, daher könnte das Lesegerät es nicht erreichen.</translation>
    </message>
    <message>
        <source>The gateway %1 is outside the subnet %2 (the address class&apos;s, for 0 subnet bits) of address %3, so the reader could not reach it.</source>
        <translation>Das Gateway %1 liegt außerhalb des Subnetzes %2 (das der Adressklasse, bei 0 Subnetzbits) der Adresse %3, daher könnte das Lesegerät es nicht erreichen.</translation>
    </message>
    <message>
        <source>The gateway %1 is outside the subnet %2 of address %3, so the reader could not reach it.</source>
        <translation>Das Gateway %1 liegt außerhalb des Subnetzes %2 der Adresse %3, daher könnte das Lesegerät es nicht erreichen.</translation>
    </message>
    <message>
        <source>Reader %1 already uses address %2; two readers with one address cannot be told apart.</source>
        <translation>Lesegerät %1 verwendet bereits die Adresse %2; zwei Lesegeräte mit einer Adresse sind nicht unterscheidbar.</translation>
    </message>
    <message>
        <source>A reader given an address that no host can have no longer answers a search, and only a reset at the reader brings it back.</source>
        <translation>Ein Lesegerät mit einer Adresse, die kein Host haben kann, antwortet auf keine Suche mehr; nur ein Zurücksetzen am Lesegerät holt es zurück.</translation>
    </message>
    <message>
        <source>Set reader %1 to %2 anyway?</source>
        <translation>Lesegerät %1 trotzdem auf %2 setzen?</translation>
    </message>
    <message>
        <source>Reader %1 did not take the change: %2. It may still be restarting: search again in a few seconds.</source>
        <translation>Lesegerät %1 hat die Änderung nicht übernommen: %2. Vielleicht startet es noch neu: Suchen Sie in einigen Sekunden erneut.</translation>
    </message>
    <message>
        <source>Reader %1 did not take the change: %2.</source>
        <translation>Lesegerät %1 hat die Änderung nicht übernommen: %2.</translation>
    </message>
    <message>
        <source>it did not answer the discovery after the change</source>
        <translation>Es hat auf die Suche nach der Änderung nicht geantwortet</translation>
    </message>
    <message>
        <source>it now shares address %1 with another reader, so its configuration cannot be told apart</source>
        <translation>Es teilt sich jetzt die Adresse %1 mit einem anderen Lesegerät, daher ist seine Konfiguration nicht unterscheidbar</translation>
    </message>
    <message>
        <source>it did not send its configuration after the change</source>
        <translation>Es hat nach der Änderung keine Konfiguration gesendet</translation>
    </message>
    <message>
        <source>the request could not be sent: %1</source>
        <translation>Die Anfrage konnte nicht gesendet werden: %1</translation>
    </message>
    <message>
        <source>The range %1 is not an address range: give A.B.C.D/N (N 16 to 32), FIRST-LAST or one address</source>
        <translation>Der Bereich %1 ist kein Adressbereich: Geben Sie A.B.C.D/N (N 16 bis 32), ERSTE-LETZTE oder eine einzelne Adresse an</translation>
    </message>
    <message>
        <source>The range %1 holds more than 65,536 addresses (a /16): give a smaller range</source>
        <translation>Der Bereich %1 umfasst mehr als 65.536 Adressen (ein /16): Geben Sie einen kleineren Bereich an</translation>
    </message>
    <message>
        <source>The range %1: the last address comes before the first</source>
        <translation>Der Bereich %1: Die letzte Adresse liegt vor der ersten</translation>
    </message>
    <message>
        <source>The range %1 holds addresses no reader can have (0.0.0.0/8, multicast, reserved or broadcast): give unicast addresses</source>
        <translation>Der Bereich %1 enthält Adressen, die kein Lesegerät haben kann (0.0.0.0/8, Multicast, reserviert oder Broadcast): Geben Sie Unicast-Adressen an</translation>
    </message>
    <message>
        <source>The range %1: the ranges hold more than 65,536 addresses in all</source>
        <translation>Der Bereich %1: Die Bereiche umfassen zusammen mehr als 65.536 Adressen</translation>
    </message>
    <message>
        <source>The range %1 is not reached through the adapter %2: the system has no route to it</source>
        <translation>Der Bereich %1 ist über den Adapter %2 nicht erreichbar: Das System hat keine Route dorthin</translation>
    </message>
    <message>
        <source>The range %1 is not reached through the adapters %2: the system has no route to it</source>
        <translation>Der Bereich %1 ist über die Adapter %2 nicht erreichbar: Das System hat keine Route dorthin</translation>
    </message>
    <message>
        <source>The range %1 is not reached through the adapter %2: the system sends to it from %3; search on that adapter (-a %4) or add a route</source>
        <translation>Der Bereich %1 ist über den Adapter %2 nicht erreichbar: Das System sendet von %3 dorthin; suchen Sie über diesen Adapter (-a %4) oder fügen Sie eine Route hinzu</translation>
    </message>
    <message>
        <source>The range %1 is not reached through the adapters %2: the system sends to it from %3; search on that adapter (-a %4) or add a route</source>
        <translation>Der Bereich %1 ist über die Adapter %2 nicht erreichbar: Das System sendet von %3 dorthin; suchen Sie über diesen Adapter (-a %4) oder fügen Sie eine Route hinzu</translation>
    </message>
    <message>
        <source>it reports %1</source>
        <translation>Es meldet %1</translation>
    </message>
    <message>
        <source>no configuration received</source>
        <translation>keine Konfiguration empfangen</translation>
    </message>
    <message>
        <source>no automatic mode</source>
        <translation>kein automatischer Modus</translation>
    </message>
    <message>
        <source>address %1 (%2), subnet bits %3, gateway %4</source>
        <translation>Adresse %1 (%2), Subnetzbits %3, Gateway %4</translation>
    </message>
    <message>
        <source>address %1, subnet bits %2, gateway %3</source>
        <translation>Adresse %1, Subnetzbits %2, Gateway %3</translation>
    </message>
    <message>
        <source>address %1, now shared with another reader (its configuration cannot be read while two readers answer from one address)</source>
        <translation>Adresse %1, jetzt mit einem anderen Lesegerät geteilt (seine Konfiguration ist nicht lesbar, solange zwei Lesegeräte von einer Adresse antworten)</translation>
    </message>
    <message>
        <source>Could not create receive message event</source>
        <translation>Das Empfangsereignis konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Selected network not found</source>
        <translation>Gewähltes Netzwerk nicht gefunden</translation>
    </message>
    <message>
        <source>Reader %1 cannot be sent a new IP Address alone: that request is broadcast and names the reader by the last two bytes of its MAC address, and reader %2 ends in the same two bytes, so it would take it too. Give subnet bits or a gateway as well: the change is then sent to the reader&apos;s own address.</source>
        <translation>Lesegerät %1 kann keine neue IP-Adresse allein erhalten: Diese Anfrage geht per Broadcast und benennt das Lesegerät über die letzten zwei Bytes seiner MAC-Adresse, und Lesegerät %2 endet auf dieselben zwei Bytes, würde sie also ebenfalls übernehmen. Geben Sie zusätzlich Subnetzbits oder ein Gateway an: Dann geht die Änderung an die eigene Adresse des Lesegeräts.</translation>
    </message>
    <message>
        <source>Reader %1 cannot be sent a new IP Address alone: that request is broadcast and names the reader by the last two bytes of its MAC address, and readers %2 end in the same two bytes, so they would take it too. Give subnet bits or a gateway as well: the change is then sent to the reader&apos;s own address.</source>
        <translation>Lesegerät %1 kann keine neue IP-Adresse allein erhalten: Diese Anfrage geht per Broadcast und benennt das Lesegerät über die letzten zwei Bytes seiner MAC-Adresse, und die Lesegeräte %2 enden auf dieselben zwei Bytes, würden sie also ebenfalls übernehmen. Geben Sie zusätzlich Subnetzbits oder ein Gateway an: Dann geht die Änderung an die eigene Adresse des Lesegeräts.</translation>
    </message>
</context>
<context>
    <name>ReaderExport</name>
    <message>
        <source>Export Reader List</source>
        <translation>Lesegeräteliste exportieren</translation>
    </message>
    <message>
        <source>Comma-Separated Values (*.csv)</source>
        <translation>Kommagetrennte Werte (*.csv)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
</TS>
