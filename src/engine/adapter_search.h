// The adapter list: filled by "Find Network Adapters", chosen by the user.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qm {

class AppContext;

// The selected adapter's address text cut to 19 bytes, or nullopt when no
// adapter stands at SelectedAdapterIndex.
std::optional<std::string> SelectedAdapterAddress(AppContext& ctx);

// The user chose in the adapter list (front end's thread): firstSelected is
// the first selected row, or -1 when none is.
void OnClickAdapterList(AppContext& ctx, int firstSelected);

// Click on "Find Network Adapters" (front end's thread).
void OnFindAdapters(AppContext& ctx);

// Thread routine of the adapter search; context is the AppContext.
std::uint32_t FindNetworkAdaptersRoutine(void* context);

}  // namespace qm
