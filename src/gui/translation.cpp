/*
 * Turns finished English text of the engine and the message boxes into the language of an
 * installed catalogue. The lines arrive already filled in, so LocalText works backwards: it finds
 * the table entry whose printf format fits, takes out the parts, looks the entry's source up
 * through Qt and puts the parts back. InstallTranslators must have loaded a catalogue first;
 * without one, text passes through unchanged. The tables become a Catalogue on first use, while
 * Installed and CatalogueLocale hold the state the lookups share. LocalCount regroups counts for
 * the same locale.
 */
#include "gui/translation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>
#include <memory>
#include <optional>
#include <vector>

// The catalogues are built into the program (resource "translations"); the
// library that holds them needs its initialiser referenced.
static void InitTranslationResources() { Q_INIT_RESOURCE(translations); }

namespace qm {

namespace {

// An English text of the engine or of the window's own message boxes, as
// printf words it (%s, %d, %llu fill in parts), and the translatable text
// with %1, %2, ... for those parts in their order. numerus: the part (from
// 1) that is the count of a plural text written with %n, or 0.
struct KnownText {
  // Has to agree character for character with what is printed, apart from line ends at the very
  // end, which LocalText takes off before matching. With one changed comma the line simply stays
  // English.
  const char* english;
  // The key in the catalogue, so changing it loses the translations until the catalogues carry the
  // new text too. It may differ from english beyond the parts: the firewall hint starts with a
  // small letter in english and a capital here, and CR LF in english is a plain line feed here.
  const char* source;
  // For "Asking %llu addresses by unicast..." it is 1: the first part, 254 say, picks the plural
  // form and replaces %n. The two "Found %d device" entries share one source, so the catalogue's
  // plural rules choose the form, not the English ending.
  int numerus = 0;
};

// The activity lines: what a search or a change does, line by line.
// clang-format off
constexpr KnownText kActivity[] = {
  {"Finding Network Adapters...", QT_TRANSLATE_NOOP("Activity", "Finding Network Adapters...")},
  {"Found %s (%s %s)", QT_TRANSLATE_NOOP("Activity", "Found %1 (%2 %3)")},
  {"...Finished", QT_TRANSLATE_NOOP("Activity", "...Finished")},
  {"Finding Reader Devices for %s...", QT_TRANSLATE_NOOP("Activity", "Finding Reader Devices for %1...")},
  {"Asking %llu addresses by unicast for readers behind a router...",
   QT_TRANSLATE_N_NOOP("Activity", "Asking %n addresses by unicast for readers behind a router..."), 1},
  {"Getting Extended Version for devices...", QT_TRANSLATE_NOOP("Activity", "Getting Extended Version for devices...")},
  {"Getting Configuration Version...", QT_TRANSLATE_NOOP("Activity", "Getting Configuration Version...")},
  {"...Finished. Found %d device", QT_TRANSLATE_N_NOOP("Activity", "...Finished. Found %n device(s)"), 1},
  {"...Finished. Found %d devices", QT_TRANSLATE_N_NOOP("Activity", "...Finished. Found %n device(s)"), 1},
  {"No reader answered: check that %s is the adapter on the readers' network, that they are on "
   "its subnet, and that the firewall lets in UDP port %d",
   QT_TRANSLATE_NOOP("Activity", "No reader answered: check that %1 is the adapter on the readers' "
                     "network, that they are on its subnet, and that the firewall lets in UDP port %2")},
  {"%d of them answered only when asked by address (behind a router): change those with subnet "
   "bits or a gateway, so that the change goes to their address",
   QT_TRANSLATE_N_NOOP("Activity", "%n of them answered only when asked by address (behind a "
                       "router): change those with subnet bits or a gateway, so that the change "
                       "goes to their address"), 1},
  {"Not every reader answered: %d of %d sent no configuration and %d no extended version",
   QT_TRANSLATE_NOOP("Activity", "Not every reader answered: %1 of %2 sent no configuration and %3 "
                     "no extended version")},
  {"Not every reader answered: %d of %d sent no configuration",
   QT_TRANSLATE_NOOP("Activity", "Not every reader answered: %1 of %2 sent no configuration")},
  {"Not every reader answered: %d of %d sent no extended version",
   QT_TRANSLATE_NOOP("Activity", "Not every reader answered: %1 of %2 sent no extended version")},
  {"Worker: recvfrom() failed with error %d", QT_TRANSLATE_NOOP("Activity", "Worker: recvfrom() failed with error %1")},
  {"Readers %s share address %s: their extended versions and configurations cannot be told apart "
   "and are not shown",
   QT_TRANSLATE_NOOP("Activity", "Readers %1 share address %2: their extended versions and "
                     "configurations cannot be told apart and are not shown")},
  {"Reader %s also answers from %s", QT_TRANSLATE_NOOP("Activity", "Reader %1 also answers from %2")},
  {"MAC address %s answers from %s: which of them is the reader cannot be told, so no change is "
   "sent to it",
   QT_TRANSLATE_NOOP("Activity", "MAC address %1 answers from %2: which of them is the reader cannot "
                     "be told, so no change is sent to it")},
  {"MAC address %s also answers from %s", QT_TRANSLATE_NOOP("Activity", "MAC address %1 also answers from %2")},
  {"Worker: Received Msg:%s", QT_TRANSLATE_NOOP("Activity", "Worker: Received Msg:%1")},
  {"Received Firmware Response from %s", QT_TRANSLATE_NOOP("Activity", "Received Firmware Response from %1")},
  {"Received Extended Version Response from %s",
   QT_TRANSLATE_NOOP("Activity", "Received Extended Version Response from %1")},
  {"Received Configuration Response from %s", QT_TRANSLATE_NOOP("Activity", "Received Configuration Response from %1")},
  {"Worker: Received 0xFC Command: Len:%d from: %s",
   QT_TRANSLATE_NOOP("Activity", "Worker: Received 0xFC Command: Len:%1 from: %2")},
  {"Received Set Network Configuration Response from %s",
   QT_TRANSLATE_NOOP("Activity", "Received Set Network Configuration Response from %1")},
  {"The response from %s is not counted: the request was not sent to it",
   QT_TRANSLATE_NOOP("Activity", "The response from %1 is not counted: the request was not sent to it")},
  {"Set Network Configuration for reader %s (%s) not sent: %s",
   QT_TRANSLATE_NOOP("Activity", "Set Network Configuration for reader %1 (%2) not sent: %3")},
  {"Setting Network Configuration to %s on reader %s (%s)",
   QT_TRANSLATE_NOOP("Activity", "Setting Network Configuration to %1 on reader %2 (%3)")},
  {"Set Network Configuration Timeout.", QT_TRANSLATE_NOOP("Activity", "Set Network Configuration Timeout.")},
  {"Setting Network Configuration for %s", QT_TRANSLATE_NOOP("Activity", "Setting Network Configuration for %1")},
  {"Set Network Configuration cancelled: %s is in use by reader %s",
   QT_TRANSLATE_NOOP("Activity", "Set Network Configuration cancelled: %1 is in use by reader %2")},
  {"Set Network Configuration cancelled: %s",
   QT_TRANSLATE_NOOP("Activity", "Set Network Configuration cancelled: %1")},
  {"Reader %s took the new configuration: %s; it answers from %s",
   QT_TRANSLATE_NOOP("Activity", "Reader %1 took the new configuration: %2; it answers from %3")},
  {"Reader %s took the new configuration: %s",
   QT_TRANSLATE_NOOP("Activity", "Reader %1 took the new configuration: %2")},
  {"Not asking %llu addresses of the ranges: %llu are the network or broadcast address of a subnet of %s, %llu are sent out of another interface",
   QT_TRANSLATE_NOOP("Activity", "Not asking %1 addresses of the ranges: %2 are the network or broadcast address of a subnet of %3, %4 are sent out of another interface")},
  {"%llu addresses of the ranges were not asked: the system's send queue stayed full (addresses that no host answers hold it for seconds); narrow the ranges or lower the rate",
   QT_TRANSLATE_NOOP("Activity", "%1 addresses of the ranges were not asked: the system's send queue stayed full (addresses that no host answers hold it for seconds); narrow the ranges or lower the rate")},
  {"%llu queries could not be sent: %s",
   QT_TRANSLATE_NOOP("Activity", "%1 queries could not be sent: %2")},
  {"More readers answered than an adapter's subnet can hold (%llu): the others are not listed",
   QT_TRANSLATE_NOOP("Activity", "More readers answered than an adapter's subnet can hold (%1): the others are not listed")},
  {"Extended Version Response from %s is %d bytes, shorter than %d: not read",
   QT_TRANSLATE_NOOP("Activity", "Extended Version Response from %1 is %2 bytes, shorter than %3: not read")},
  {"Configuration Response from %s is %d bytes, shorter than %d: not read",
   QT_TRANSLATE_NOOP("Activity", "Configuration Response from %1 is %2 bytes, shorter than %3: not read")},
  {"The change to reader %s is not confirmed: its MAC address now answers from %s, so whether the reader took it cannot be told",
   QT_TRANSLATE_NOOP("Activity", "The change to reader %1 is not confirmed: its MAC address now answers from %2, so whether the reader took it cannot be told")},
};

// The message boxes' texts and captions.
constexpr KnownText kMessages[] = {
  {"Error", QT_TRANSLATE_NOOP("Messages", "Error")},
  {"Network Parameters", QT_TRANSLATE_NOOP("Messages", "Network Parameters")},
  {"The IP Address is not valid", QT_TRANSLATE_NOOP("Messages", "The IP Address is not valid")},
  {"Selected network adapter not found", QT_TRANSLATE_NOOP("Messages", "Selected network adapter not found")},
  {"A discovered reader device must be selected", QT_TRANSLATE_NOOP("Messages", "A discovered reader device must be selected")},
  {"No Devce Selected", QT_TRANSLATE_NOOP("Messages", "No Devce Selected")},
  {"The selected reader device was not found in the list.  How did this happen?",
   QT_TRANSLATE_NOOP("Messages", "The selected reader device was not found in the list.  How did this happen?")},
  {"Selected Device Not Found", QT_TRANSLATE_NOOP("Messages", "Selected Device Not Found")},
  {"An IP Address cannot be specified if 'DHCP', 'BootP', or 'AutoIP' is selected",
   QT_TRANSLATE_NOOP("Messages", "An IP Address cannot be specified if 'DHCP', 'BootP', or 'AutoIP' is selected")},
  {"An IP Address must be specified if 'DHCP', 'BootP', or 'AutoIP' are not selected",
   QT_TRANSLATE_NOOP("Messages", "An IP Address must be specified if 'DHCP', 'BootP', or 'AutoIP' are not selected")},
  {"'Clear Gateway' and a Gateway address can not be specified at the same time",
   QT_TRANSLATE_NOOP("Messages", "'Clear Gateway' and a Gateway address can not be specified at the same time")},
  {"The number of Subnet Bits is not valid", QT_TRANSLATE_NOOP("Messages", "The number of Subnet Bits is not valid")},
  {"Select network not found", QT_TRANSLATE_NOOP("Messages", "Select network not found")},
  {"Could not get adapters information", QT_TRANSLATE_NOOP("Messages", "Could not get adapters information")},
  {"Create socket failed", QT_TRANSLATE_NOOP("Messages", "Create socket failed")},
  {"Bind socket failed.  Another application is bound this UDP socket %d.\r\n\r\nFind and close "
   "that application and try again",
   QT_TRANSLATE_NOOP("Messages", "Bind socket failed.  Another application is bound this UDP socket "
                     "%1.\n\nFind and close that application and try again")},
  {"Could not create worker thread for finding devices",
   QT_TRANSLATE_NOOP("Messages", "Could not create worker thread for finding devices")},
  {"Could not create worker thread", QT_TRANSLATE_NOOP("Messages", "Could not create worker thread")},
  {"Could not create stop event", QT_TRANSLATE_NOOP("Messages", "Could not create stop event")},
  {"Could not create receive message event",
   QT_TRANSLATE_NOOP("Messages", "Could not create receive message event")},
  {"Selected network not found", QT_TRANSLATE_NOOP("Messages", "Selected network not found")},
  {"Select a network adapter to use for searching",
   QT_TRANSLATE_NOOP("Messages", "Select a network adapter to use for searching")},
  {"No Network Selected", QT_TRANSLATE_NOOP("Messages", "No Network Selected")},
  {"Search Address Ranges", QT_TRANSLATE_NOOP("Messages", "Search Address Ranges")},
  {"Set Network Configuration", QT_TRANSLATE_NOOP("Messages", "Set Network Configuration")},
  {"Export Reader List", QT_TRANSLATE_NOOP("Messages", "Export Reader List")},
  {"Could not write the reader list to %s\r\n\r\n%s",
   QT_TRANSLATE_NOOP("Messages", "Could not write the reader list to %1\n\n%2")},
  {"Unable to open Clipboard", QT_TRANSLATE_NOOP("Messages", "Unable to open Clipboard")},
  {"Copy Readers to Clipboard", QT_TRANSLATE_NOOP("Messages", "Copy Readers to Clipboard")},
  {"Copy Messages to Clipboard", QT_TRANSLATE_NOOP("Messages", "Copy Messages to Clipboard")},
  {"There was a problem allocating enough memory for the selected items",
   QT_TRANSLATE_NOOP("Messages", "There was a problem allocating enough memory for the selected items")},
  {"Memory Allocation Error", QT_TRANSLATE_NOOP("Messages", "Memory Allocation Error")},
  {"Message Logging", QT_TRANSLATE_NOOP("Messages", "Message Logging")},
  {"The message log file cannot be opened, so no datagram is logged:\n%s\n%s",
   QT_TRANSLATE_NOOP("Messages", "The message log file cannot be opened, so no datagram is logged:\n%1\n%2")},
  {"The request to reader %s (%s) was not sent: %s.",
   QT_TRANSLATE_NOOP("Messages", "The request to reader %1 (%2) was not sent: %3.")},
  {"readers answer to UDP port %d on this PC, where a firewall may hold their replies back",
   QT_TRANSLATE_NOOP("Messages", "Readers answer to UDP port %1 on this PC, where a firewall may "
                     "hold their replies back.")},
  {"let them in with 'firewall-cmd --add-service=%s' (and with --permanent, then 'firewall-cmd "
   "--reload', to keep it) or 'ufw allow %s'",
   QT_TRANSLATE_NOOP("Messages", "Let them in with 'firewall-cmd --add-service=%1' (and with "
                     "--permanent, then 'firewall-cmd --reload', to keep it) or 'ufw allow %2'.")},
  {"Address In Use", QT_TRANSLATE_NOOP("Messages", "Address In Use")},
  {"Reader %s already uses address %s. Two readers with one address cannot be told apart.\n\nSet "
   "reader %s to %s anyway?",
   QT_TRANSLATE_NOOP("Messages", "Reader %1 already uses address %2. Two readers with one address "
                     "cannot be told apart.\n\nSet reader %3 to %4 anyway?")},
  {"Check The New Configuration", QT_TRANSLATE_NOOP("Messages", "Check The New Configuration")},
  {"The network adapter with address %s went down or lost its link (a cable unplugged?): nothing more was sent. Connect it and try again",
   QT_TRANSLATE_NOOP("Messages", "The network adapter with address %1 went down or lost its link (a cable unplugged?): nothing more was sent. Connect it and try again")},
  {"The network adapter no longer has address %s: nothing more was sent. Find the network adapters again and choose one",
   QT_TRANSLATE_NOOP("Messages", "The network adapter no longer has address %1: nothing more was sent. Find the network adapters again and choose one")},
  {"The change to reader %s is not confirmed: its MAC address now answers from %s, so whether the reader took it cannot be told. Take the device that answers for the reader off the network and search again.",
   QT_TRANSLATE_NOOP("Messages", "The change to reader %1 is not confirmed: its MAC address now answers from %2, so whether the reader took it cannot be told. Take the device that answers for the reader off the network and search again.")},
  {"MAC address %s answers from %s, so it cannot be told which of them is the reader, and a "
   "change could reach the wrong one. Take the device that answers for the reader off the "
   "network, or give the clone its own MAC address, and search again.",
   QT_TRANSLATE_NOOP("Messages", "MAC address %1 answers from %2, so it cannot be told which of them "
                     "is the reader, and a change could reach the wrong one. Take the device that "
                     "answers for the reader off the network, or give the clone its own MAC "
                     "address, and search again.")},
  {"Reader %s was found only by asking its address (it answered no broadcast, as a reader behind "
   "a router does), and a new IP Address alone is broadcast by its MAC address, which does not "
   "cross a router. Give subnet bits or a gateway as well: the change is then sent to the "
   "reader's own address.",
   QT_TRANSLATE_NOOP("Messages", "Reader %1 was found only by asking its address (it answered no "
                     "broadcast, as a reader behind a router does), and a new IP Address alone is "
                     "broadcast by its MAC address, which does not cross a router. Give subnet bits "
                     "or a gateway as well: the change is then sent to the reader's own address.")},
  {"Reader %s cannot be sent a new IP Address alone: that request is broadcast and names the "
   "reader by the last two bytes of its MAC address, and reader %s ends in the same two bytes, so "
   "it would take it too. Give subnet bits or a gateway as well: the change is then sent to the "
   "reader's own address.",
   QT_TRANSLATE_NOOP("Messages", "Reader %1 cannot be sent a new IP Address alone: that request is "
                     "broadcast and names the reader by the last two bytes of its MAC address, and "
                     "reader %2 ends in the same two bytes, so it would take it too. Give subnet "
                     "bits or a gateway as well: the change is then sent to the reader's own "
                     "address.")},
  {"Reader %s cannot be sent a new IP Address alone: that request is broadcast and names the "
   "reader by the last two bytes of its MAC address, and readers %s end in the same two bytes, so "
   "they would take it too. Give subnet bits or a gateway as well: the change is then sent to the "
   "reader's own address.",
   QT_TRANSLATE_NOOP("Messages", "Reader %1 cannot be sent a new IP Address alone: that request is "
                     "broadcast and names the reader by the last two bytes of its MAC address, and "
                     "readers %2 end in the same two bytes, so they would take it too. Give subnet "
                     "bits or a gateway as well: the change is then sent to the reader's own "
                     "address.")},
  {"Reader %s shares its address with another reader, so a request sent to that address could "
   "change either of them. Give it a new IP Address alone first: that is sent by its MAC address.",
   QT_TRANSLATE_NOOP("Messages", "Reader %1 shares its address with another reader, so a request "
                     "sent to that address could change either of them. Give it a new IP Address "
                     "alone first: that is sent by its MAC address.")},
  // The questions before a change, line by line: a header, one sentence per
  // problem, what a reader stranded at such an address needs, the question.
  {"There is a problem with the new configuration of reader %s:",
   QT_TRANSLATE_NOOP("Messages", "There is a problem with the new configuration of reader %1:")},
  {"There are problems with the new configuration of reader %s:",
   QT_TRANSLATE_NOOP("Messages", "There are problems with the new configuration of reader %1:")},
  {"%s is the broadcast address of every network, which no host can have.",
   QT_TRANSLATE_NOOP("Messages", "%1 is the broadcast address of every network, which no host can have.")},
  {"%s is a multicast address (224.0.0.0 to 239.255.255.255), which no host can have.",
   QT_TRANSLATE_NOOP("Messages", "%1 is a multicast address (224.0.0.0 to 239.255.255.255), which no "
                     "host can have.")},
  {"%s is a reserved address (240.0.0.0 to 255.255.255.254), which no host can have.",
   QT_TRANSLATE_NOOP("Messages", "%1 is a reserved address (240.0.0.0 to 255.255.255.254), which no "
                     "host can have.")},
  {"%s is in 0.0.0.0/8, which no host can have; the reader reads 0.0.M.0 as automatic modes, "
   "which AutoIP, DHCP and BootP choose.",
   QT_TRANSLATE_NOOP("Messages", "%1 is in 0.0.0.0/8, which no host can have; the reader reads "
                     "0.0.M.0 as automatic modes, which AutoIP, DHCP and BootP choose.")},
  {"%s is the network address of its subnet %s, which no host can have.",
   QT_TRANSLATE_NOOP("Messages", "%1 is the network address of its subnet %2, which no host can have.")},
  {"%s is the broadcast address of its subnet %s, which no host can have.",
   QT_TRANSLATE_NOOP("Messages", "%1 is the broadcast address of its subnet %2, which no host can have.")},
  {"The gateway %s, which the reader keeps, is the new address itself.",
   QT_TRANSLATE_NOOP("Messages", "The gateway %1, which the reader keeps, is the new address itself.")},
  {"The gateway %s is the new address itself.",
   QT_TRANSLATE_NOOP("Messages", "The gateway %1 is the new address itself.")},
  {"The gateway %s, which the reader keeps, is outside the subnet %s (the address class's, for 0 "
   "subnet bits) of address %s, so the reader could not reach it.",
   QT_TRANSLATE_NOOP("Messages", "The gateway %1, which the reader keeps, is outside the subnet %2 "
                     "(the address class's, for 0 subnet bits) of address %3, so the reader could "
                     "not reach it.")},
  {"The gateway %s, which the reader keeps, is outside the subnet %s of address %s, so the reader "
   "could not reach it.",
   QT_TRANSLATE_NOOP("Messages", "The gateway %1, which the reader keeps, is outside the subnet %2 of "
                     "address %3, so the reader could not reach it.")},
  {"The gateway %s is outside the subnet %s (the address class's, for 0 subnet bits) of address "
   "%s, so the reader could not reach it.",
   QT_TRANSLATE_NOOP("Messages", "The gateway %1 is outside the subnet %2 (the address class's, for 0 "
                     "subnet bits) of address %3, so the reader could not reach it.")},
  {"The gateway %s is outside the subnet %s of address %s, so the reader could not reach it.",
   QT_TRANSLATE_NOOP("Messages", "The gateway %1 is outside the subnet %2 of address %3, so the reader "
                     "could not reach it.")},
  {"Reader %s already uses address %s; two readers with one address cannot be told apart.",
   QT_TRANSLATE_NOOP("Messages", "Reader %1 already uses address %2; two readers with one address "
                     "cannot be told apart.")},
  {"A reader given an address that no host can have no longer answers a search, and only a reset "
   "at the reader brings it back.",
   QT_TRANSLATE_NOOP("Messages", "A reader given an address that no host can have no longer answers a "
                     "search, and only a reset at the reader brings it back.")},
  {"Set reader %s to %s anyway?", QT_TRANSLATE_NOOP("Messages", "Set reader %1 to %2 anyway?")},
  // A change the reader did not take, and why.
  {"Reader %s did not take the change: %s. It may still be restarting: search again in a few "
   "seconds.",
   QT_TRANSLATE_NOOP("Messages", "Reader %1 did not take the change: %2. It may still be restarting: "
                     "search again in a few seconds.")},
  {"Reader %s did not take the change: %s.",
   QT_TRANSLATE_NOOP("Messages", "Reader %1 did not take the change: %2.")},
  {"it did not answer the discovery after the change",
   QT_TRANSLATE_NOOP("Messages", "it did not answer the discovery after the change")},
  {"it now shares address %s with another reader, so its configuration cannot be told apart",
   QT_TRANSLATE_NOOP("Messages", "it now shares address %1 with another reader, so its configuration "
                     "cannot be told apart")},
  {"it did not send its configuration after the change",
   QT_TRANSLATE_NOOP("Messages", "it did not send its configuration after the change")},
  {"the request could not be sent: %s", QT_TRANSLATE_NOOP("Messages", "the request could not be sent: %1")},
  // A reader's configuration as a change reports it.
  {"it reports %s", QT_TRANSLATE_NOOP("Messages", "it reports %1")},
  {"no configuration received", QT_TRANSLATE_NOOP("Messages", "no configuration received")},
  {"no automatic mode", QT_TRANSLATE_NOOP("Messages", "no automatic mode")},
  {"address %s (%s), subnet bits %d, gateway %s",
   QT_TRANSLATE_NOOP("Messages", "address %1 (%2), subnet bits %3, gateway %4")},
  {"address %s, subnet bits %d, gateway %s",
   QT_TRANSLATE_NOOP("Messages", "address %1, subnet bits %2, gateway %3")},
  {"address %s, now shared with another reader (its configuration cannot be read while two "
   "readers answer from one address)",
   QT_TRANSLATE_NOOP("Messages", "address %1, now shared with another reader (its configuration "
                     "cannot be read while two readers answer from one address)")},
  // The search ranges the window was given.
  {"The range %s is not an address range: give A.B.C.D/N (N 16 to 32), FIRST-LAST or one address",
   QT_TRANSLATE_NOOP("Messages", "The range %1 is not an address range: give A.B.C.D/N (N 16 to 32), "
                     "FIRST-LAST or one address")},
  {"The range %s holds more than 65,536 addresses (a /16): give a smaller range",
   QT_TRANSLATE_NOOP("Messages", "The range %1 holds more than 65,536 addresses (a /16): give a "
                     "smaller range")},
  {"The range %s: the last address comes before the first",
   QT_TRANSLATE_NOOP("Messages", "The range %1: the last address comes before the first")},
  {"The range %s holds addresses no reader can have (0.0.0.0/8, multicast, reserved or "
   "broadcast): give unicast addresses",
   QT_TRANSLATE_NOOP("Messages", "The range %1 holds addresses no reader can have (0.0.0.0/8, "
                     "multicast, reserved or broadcast): give unicast addresses")},
  {"The range %s: the ranges hold more than 65,536 addresses in all",
   QT_TRANSLATE_NOOP("Messages", "The range %1: the ranges hold more than 65,536 addresses in all")},
  {"The range %s is not reached through the adapter %s: the system has no route to it",
   QT_TRANSLATE_NOOP("Messages", "The range %1 is not reached through the adapter %2: the system has "
                     "no route to it")},
  {"The range %s is not reached through the adapters %s: the system has no route to it",
   QT_TRANSLATE_NOOP("Messages", "The range %1 is not reached through the adapters %2: the system has "
                     "no route to it")},
  {"The range %s is not reached through the adapter %s: the system sends to it from %s; search on "
   "that adapter (-a %s) or add a route",
   QT_TRANSLATE_NOOP("Messages", "The range %1 is not reached through the adapter %2: the system sends "
                     "to it from %3; search on that adapter (-a %4) or add a route")},
  {"The range %s is not reached through the adapters %s: the system sends to it from %s; search on "
   "that adapter (-a %s) or add a route",
   QT_TRANSLATE_NOOP("Messages", "The range %1 is not reached through the adapters %2: the system sends "
                     "to it from %3; search on that adapter (-a %4) or add a route")},
};
// clang-format on

struct Pattern {
  // Points to a string literal, as text points to a table entry; both live as long as the program,
  // so a Pattern owns neither.
  const char* context;
  const KnownText* text;
  QRegularExpression match;  // invalid for a text without parts
  // The text before its first part: a line that does not start with it
  // cannot match, and is passed without running the expression (the
  // activity list translates every line of a search of 65,000 readers).
  QString lead;
};

// A printf format as a pattern that takes each part it fills in.
QRegularExpression PatternOf(const QString& format) {
  // Known searches for the same three conversions, so a new one has to be added in both places.
  // Until then another conversion, %u say, is escaped as plain text and matches only those two
  // characters.
  static const QRegularExpression token(QStringLiteral("%(s|d|llu)"));
  QString pattern;
  // Where the text not yet copied starts. The stretch between two parts is escaped, since
  // brackets, dots and question marks in the sentences would otherwise act as expression syntax.
  qsizetype at = 0;
  for (auto it = token.globalMatch(format); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    pattern += QRegularExpression::escape(format.mid(at, m.capturedStart() - at));
    // A %s takes as little as the rest of the format allows and may be empty; a number takes
    // digits with an optional minus sign, but no grouping commas. "Worker: Received 0xFC Command:
    // Len:%d from: %s" on a line with Len:12 gives 12 as the first part and everything after
    // "from: " as the second.
    pattern += m.captured(1) == QLatin1String("s") ? QStringLiteral("(.*?)")
                                                   : QStringLiteral("(-?[0-9]+)");
    at = m.capturedEnd();
  }
  pattern += QRegularExpression::escape(format.mid(at));
  // Anchored at both ends, so "...Finished. Found %d device" does not match the line that says
  // "devices", which the next entry takes; without the end anchor a lazy last part would also stop
  // at nothing. The dot matches line feeds as well, because a part may hold several lines.
  return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                            QRegularExpression::DotMatchesEverythingOption);
}

// Filled once by Known and then only read. exact points into patterns, so patterns must not grow
// or be reordered once exact is filled, and a copy of the whole would still point into the
// original.
struct Catalogue {
  QHash<QString, const Pattern*> exact;
  // In table order, with the texts without parts among them; Translated skips those. The order
  // decides which entry wins when several fit.
  std::vector<Pattern> patterns;
};

const Catalogue& Known() {
  // Built on the first call, with other threads waiting until it is done, and kept to the
  // program's end.
  static const Catalogue catalogue = [] {
    Catalogue c;
    c.patterns.reserve(std::size(kActivity) + std::size(kMessages));
    // context has to be the one named in the table's QT_TRANSLATE_NOOP macros: these leave only
    // the text behind, and Qt looks a text up by context and source together. text is kept by
    // address, which holds because both tables are arrays with static storage.
    auto add = [&c](const char* context, const KnownText& text) {
      const QString english = QString::fromUtf8(text.english);
      const bool parts = english.contains(QRegularExpression(QStringLiteral("%(s|d|llu)")));
      // This is -1 without parts, and then not used: the whole text becomes the lead. For "Found
      // %s (%s %s)" it is 6, so the lead is "Found " with its space. An entry that starts with a
      // part, such as "%llu queries could not be sent: %s", gets an empty lead, which every line
      // starts with, so its expression runs on each line that gets as far.
      const qsizetype first = english.indexOf(QRegularExpression(QStringLiteral("%(s|d|llu)")));
      c.patterns.push_back({context, &text, parts ? PatternOf(english) : QRegularExpression(),
                            parts ? english.left(first) : english});
    };
    // Activity entries come before the message entries, each table in its own order, and that
    // order matters. "Reader %s took the new configuration: %s; it answers from %s" has to stand
    // before the shorter entry without the address, which would also fit and swallow "; it answers
    // from ..." into its second part. A new entry goes above a more general one that fits its
    // lines.
    for (const KnownText& text : kActivity) add("Activity", text);
    for (const KnownText& text : kMessages) add("Messages", text);
    // A second pass, when the vector no longer grows, so the addresses stored in exact stay good.
    for (const Pattern& p : c.patterns) {
      // A default-made QRegularExpression counts as valid but has an empty pattern; the empty
      // pattern is what marks a text without parts, here and in Translated.
      if (!p.match.isValid() || p.match.pattern().isEmpty()) {
        // Were an English text listed twice, the later entry would replace the earlier one here,
        // whereas among the patterns the first one wins.
        c.exact.insert(QString::fromUtf8(p.text->english), &p);
      }
    }
    // Built in place or moved out; either way the elements stay where they are in memory, and the
    // pointers in exact remain valid.
    return c;
  }();
  return catalogue;
}

// Puts parts into %1, %2, ... in one pass, so a part that holds a % stays
// as it is.
QString FillIn(const QString& text, const QStringList& parts) {
  // With the parts "%2" and "B", "Reader %1 also answers from %2" becomes "Reader %2 also answers
  // from B"; filling in one number after another would give B twice. A translation may put the
  // numbers in another order or use one more than once.
  QString out;
  out.reserve(text.size() + 64);
  for (qsizetype i = 0; i < text.size(); ++i) {
    // One digit only, so at most nine parts; %10 reads as %1 followed by a 0.
    if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
      const qsizetype n = text[i + 1].unicode() - u'1';
      // A number without a part stays in the text as it is, as does a lone % or one at the end.
      if (n < parts.size()) {
        out += parts[n];
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// The installed translators; replaced as a whole.
std::vector<std::unique_ptr<QTranslator>>& Installed() {
  // Owns the translators, since QCoreApplication::installTranslator takes no ownership. Holding an
  // entry is also LocalText's sign that a catalogue is in use.
  static std::vector<std::unique_ptr<QTranslator>> installed;
  return installed;
}

}  // namespace

// The language of the installed catalogue.
std::optional<QLocale>& CatalogueLocale() {
  // Set and emptied in InstallTranslators together with Installed; empty means counts keep their
  // English form. It holds the locale asked for, which can be narrower than the catalogue: an
  // Austrian locale may load the German catalogue and still group digits its own way.
  static std::optional<QLocale> locale;
  return locale;
}

// Locale names in QLocale's underscore form. InstallTranslators does not consult this list:
// whether a locale gets a catalogue depends on the resource alone, so a new catalogue has to be
// added here as well.
QStringList ShippedLanguages() { return {QStringLiteral("de"), QStringLiteral("zh_CN")}; }

// Can be called again to change the language. The old translators go first, whether or not the new
// one loads, so false leaves the program in English rather than in the previous language. Strings
// already handed out do not change; they have to be asked for again. Nothing here is locked, so no
// other thread may be translating meanwhile.
bool InstallTranslators(QCoreApplication& app, const QLocale& locale) {
  // Has to come before load, which reads from the resource path. The helper stands outside the
  // namespace because Q_INIT_RESOURCE cannot be used inside one.
  InitTranslationResources();
  // Taken out of the application before clear destroys them, so that it is not left with a pointer
  // to a dead translator.
  for (const auto& translator : Installed()) app.removeTranslator(translator.get());
  Installed().clear();
  CatalogueLocale().reset();
  auto own = std::make_unique<QTranslator>();
  // quillmere_de_DE falls back to quillmere_de, as the locale's UI languages go.
  if (!own->load(locale, QStringLiteral("quillmere"), QStringLiteral("_"),
                 QStringLiteral(":/translations"))) {
    // own is not installed yet and is freed here; Installed and CatalogueLocale stay empty. Qt's
    // catalogue is not loaded either, so Qt's dialogs do not speak one language and the program
    // another.
    return false;
  }
  app.installTranslator(own.get());
  Installed().push_back(std::move(own));
  CatalogueLocale() = locale;
  // Qt's own texts, such as the labels of standard buttons. Its catalogue may be absent from the
  // installation: the result is still true, and just those texts stay English. Qt asks the
  // translator installed last first.
  auto qt = std::make_unique<QTranslator>();
  if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    app.installTranslator(qt.get());
    Installed().push_back(std::move(qt));
  }
  return true;
}

namespace {

// One text, or nothing when no known text is it. depth: how many more
// levels of parts are looked at (a reason filled into a sentence).
std::optional<QString> Translated(const QString& english, int depth) {
  // depth counts down with each level of parts. "Reader A did not take the change: it reports no
  // configuration received." is matched at 3, its second part "it reports ..." at 2, and the part
  // of that, "no configuration received", at 1, where it is an exact text. At 0 the parts go in as
  // they are, which ends the recursion.
  const Catalogue& known = Known();
  auto translate = [&](const Pattern& p, QStringList parts) -> std::optional<QString> {
    // A count of -1 tells Qt that the text has no plural. The check against the size covers the
    // call for exact texts, which passes no parts.
    const int n = p.text->numerus > 0 && p.text->numerus <= parts.size()
                      ? parts[p.text->numerus - 1].toInt()
                      : -1;
    // Qt returns the source itself when no installed translator has it, with %n already replaced
    // when a count was given.
    const QString local = QCoreApplication::translate(p.context, p.text->source, nullptr, n);
    QString untranslated = QString::fromUtf8(p.text->source);
    // Makes the same replacement as Qt did, so that the comparison holds for plural texts too: for
    // 254, both sides read "Asking 254 addresses ..." when there is no translation.
    if (n >= 0) untranslated.replace(QLatin1String("%n"), QString::number(n));
    // This also takes in a translation that is the same as its source. The result is nothing, so
    // the English wording is kept together with its English parts instead of a mix of languages.
    if (local == untranslated) return std::nullopt;
    if (depth > 0) {
      for (QString& part : parts) {
        // Parts that are no known text, names and addresses for instance, go in as they came. n
        // was read above from the digits as printed, so this cannot disturb the count.
        if (const std::optional<QString> inner = Translated(part, depth - 1)) part = *inner;
      }
    }
    return FillIn(local, parts);
  };
  // The answer is final even when it is nothing: a text without parts that the catalogue lacks is
  // not tried against the patterns.
  if (const auto it = known.exact.constFind(english); it != known.exact.cend()) {
    return translate(**it, {});
  }
  for (const Pattern& p : known.patterns) {
    // Without the first test an entry without parts could count as a match, since an empty
    // expression fits whatever it is given.
    if (p.match.pattern().isEmpty() || !english.startsWith(p.lead)) continue;
    const QRegularExpressionMatch m = p.match.match(english);
    // The first entry that fits decides, translated or not. Capture 0 is the whole line and is
    // dropped, so that parts[0] belongs to %1.
    if (m.hasMatch()) return translate(p, m.capturedTexts().mid(1));
  }
  return std::nullopt;
}

}  // namespace

QString LocalCount(const QString& english) {
  // One to three digits, then groups of exactly three: 7, 254 and 1,024 pass; 1024, 1,02 and -5 do
  // not and come back as they are.
  static const QRegularExpression grouped(QStringLiteral("^[0-9]{1,3}(,[0-9]{3})*$"));
  if (!CatalogueLocale() || !grouped.match(english).hasMatch()) return english;
  bool ok = false;
  // 1,234,567 becomes 1234567, which a German locale writes as 1.234.567. A count beyond the range
  // of qlonglong sets ok to false and keeps its English form.
  const qlonglong count = QString(english).remove(u',').toLongLong(&ok);
  return ok ? CatalogueLocale()->toString(count) : english;
}

QString LocalText(std::string_view english) {
  // The size goes along because a string_view need not end in a zero byte. The QString argument
  // picks the other overload, so this does not call itself.
  return LocalText(QString::fromUtf8(english.data(), static_cast<qsizetype>(english.size())));
}

// Tries the text whole, then line by line, and gives back the English when neither finds a
// translation, so a caller can pass text that is in no table and needs no error path.
QString LocalText(const QString& english) {
  // Comes before Known is reached, so a program running without a catalogue never builds the
  // patterns.
  if (Installed().empty() || english.isEmpty()) return english;
  // A line's own line feeds at its end stay where they are.
  qsizetype end = english.size();
  while (end > 0 && (english[end - 1] == u'\n' || english[end - 1] == u'\r')) --end;
  // For "...Finished" with CR LF after it, body is "...Finished" and tail the CR LF; with its line
  // end on, the text would miss the exact lookup. A text of line ends alone leaves body empty,
  // finds nothing and comes back unchanged.
  const QString tail = english.mid(end);
  const QString body = english.left(end);
  // Whole first, because some entries hold line feeds themselves, such as "Could not write the
  // reader list to %s" with its reason two lines below; split into lines, they would no longer
  // match their entry.
  if (const std::optional<QString> whole = Translated(body, 3)) return *whole + tail;
  // A text of several lines, each a sentence of its own (a question before
  // a change): line by line, the unknown ones as they are.
  if (!body.contains(u'\n')) return english;
  QStringList lines = body.split(u'\n');
  bool any = false;
  for (QString& line : lines) {
    // A split at line feeds leaves the CR of a CR LF on the line, where it would make an exact
    // lookup fail; it comes off for the lookup and goes back on after it.
    const bool cr = line.endsWith(u'\r');
    // Each line starts again with three levels of parts. Blank lines match no entry and stay, so
    // the spacing between paragraphs is kept.
    if (const std::optional<QString> local = Translated(cr ? line.chopped(1) : line, 3)) {
      line = *local + (cr ? QStringLiteral("\r") : QString());
      any = true;
    }
  }
  return any ? lines.join(u'\n') + tail : english;
}

}  // namespace qm
