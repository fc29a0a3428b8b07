// placeholder: replaced by the real implementation
#include "shell/app_context.h"
namespace qm {
AppContext::AppContext(WindowPort& port, AdapterQuery adapters) : Port(port), QueryAdapters(std::move(adapters)) {}
AppContext::~AppContext() {}
bool AppContext::AcquireOperation() { return true; }
void AppContext::ReleaseOperation() {}
void AppContext::Shutdown() {}
void StartOperation(AppContext&, WorkerTask&) {}
bool BeginOperation(AppContext&, WorkerTask&) { return true; }
void FinishOperation(AppContext&, WorkerTask&, int, bool) {}
}  // namespace qm
