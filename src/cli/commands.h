// The commands of quillmere-cli.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/change.h"
#include "cli/command.h"
#include "cli/session.h"
#include "cli/plan.h"
#include "engine/reader_csv.h"

namespace qm::cli {

class AdaptersCommand final : public Command {
 public:
  AdaptersCommand();

 protected:
  int Execute(const Arguments& args, Session& session) override;
};

class DiscoverCommand final : public Command {
 public:
  DiscoverCommand();

 protected:
  int Check(const Arguments& args, Console& console, const Terminal& terminal) override;
  int Execute(const Arguments& args, Session& session) override;

 private:
  Expectation expected_;
  RangeSearch ranges_;
};

class SetCommand final : public Command {
 public:
  SetCommand();

 protected:
  int Check(const Arguments& args, Console& console, const Terminal& terminal) override;
  int Execute(const Arguments& args, Session& session) override;

 private:
  WantedFields wanted_;
  std::string mac_;  // table form, when the reader is chosen by MAC
  RangeSearch ranges_;
};

class ApplyCommand final : public Command {
 public:
  ApplyCommand();

 protected:
  int Check(const Arguments& args, Console& console, const Terminal& terminal) override;
  int Execute(const Arguments& args, Session& session) override;

 private:
  // One row's change: the reader it names and the engine's decision.
  struct Change {
    const PlanRow* row;
    DeviceEntry reader;
    ChangeDecision decision;
    std::size_t adapter = 0;  // the adapter it answered on
  };
  struct Run;  // what one run after its search holds (apply_command.cpp)

  void PlanChanges(Run& run) const;
  void AskAboutChanges(Run& run) const;
  std::optional<int> StopBefore(Run& run) const;
  void SendChanges(Run& run) const;
  void ReportOutcomes(Run& run) const;
  void PrintReports(Run& run) const;
  int Summarize(Run& run) const;

  void ReportErrors(Console& console, std::vector<PlanError> errors, std::size_t more = 0) const;

  std::string planName_;
  Plan plan_;
  RangeSearch ranges_;
};

}  // namespace qm::cli
