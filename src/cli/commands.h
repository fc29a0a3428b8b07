// The commands of quillmere-cli.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/change.h"
#include "cli/command.h"
#include "cli/session.h"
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
  bool Confirmed(Session& session, const NewNetworkParameters& params);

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
  struct Change {
    const PlanRow* row;
    DeviceEntry reader;
    NewNetworkParameters params;
    Request request;
    bool gatewayKept = false;  // the reader's own gateway fills the request
    std::optional<std::string> modeQuestion;  // DHCP or BootP on without AutoIP
    std::size_t adapter = 0;   // the adapter it answered on
  };

  void ReportErrors(Console& console, std::vector<PlanError> errors) const;

  std::string planName_;
  Plan plan_;
  RangeSearch ranges_;
};

}  // namespace qm::cli
