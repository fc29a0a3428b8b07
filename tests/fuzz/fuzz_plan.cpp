// libFuzzer target: the plan file of "apply", any bytes as the file's text.
// Rows and errors come in line order, a row is valid exactly when no error
// names its line, and every message is printable UTF-8.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "cli/plan.h"
#include "fuzz_checks.h"

namespace {

bool IsMacText(const std::string& mac) {
  if (mac.size() != 17) return false;
  for (std::size_t i = 0; i < mac.size(); ++i) {
    const char c = mac[i];
    const bool ok = i % 3 == 2 ? c == '-' : ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
    if (!ok) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qm::cli::Plan plan = qm::cli::ParsePlan(text);

  std::set<int> errorLines;
  int previous = 0;
  for (const qm::cli::PlanError& error : plan.errors) {
    QM_FUZZ_CHECK(error.line >= previous);
    previous = error.line;
    QM_FUZZ_CHECK(!error.message.empty() && qm::fuzz::IsUtf8(error.message));
    for (const char c : error.message) QM_FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20);
    errorLines.insert(error.line);
  }

  std::set<std::string> macs;
  int line = 0;
  bool allValid = true;
  for (const qm::cli::PlanRow& row : plan.rows) {
    QM_FUZZ_CHECK(row.line > line);
    line = row.line;
    // Every kept row's errors are kept: a row past the kept errors is dropped.
    QM_FUZZ_CHECK(row.valid == !errorLines.contains(row.line));
    QM_FUZZ_CHECK(row.mac.empty() || IsMacText(row.mac));
    if (row.valid) {
      QM_FUZZ_CHECK(!row.mac.empty() && macs.insert(row.mac).second);
    }
    allValid = allValid && row.valid;
  }
  // Errors may also name lines that never became rows (a record cut short).
  if (plan.errors.empty()) QM_FUZZ_CHECK(!plan.rows.empty() && allValid);
  QM_FUZZ_CHECK(plan.errors.size() <= qm::cli::kMaxPlanErrors);
  if (plan.moreErrors > 0) QM_FUZZ_CHECK(plan.errors.size() == qm::cli::kMaxPlanErrors);
  return 0;
}
