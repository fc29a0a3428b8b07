// The adapter list: filled by "Find Network Adapters", chosen by a click.
#pragma once

#include <optional>
#include <string>

namespace qm {

class AppContext;

// The selected adapter's address text cut to 19 bytes, or nullopt when no
// adapter stands at SelectedAdapterIndex.
std::optional<std::string> SelectedAdapterAddress(AppContext& ctx);

// Click in the adapter list (window's thread): records the first selected row.
void OnClickAdapterList(AppContext& ctx);

// Click on "Find Network Adapters" (window's thread).
void OnFindAdapters(AppContext& ctx);

}  // namespace qm
