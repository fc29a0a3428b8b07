// The main window's controls, each a typed member named for what it is.
// MainWindow fills them where it builds the controls and hands them to its
// front end; both reach every control through them.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <array>

#include "gui/list_controls.h"
#include "gui/read_only_edit.h"

namespace qm {

struct MainControls {
  // The left column.
  QPointer<QPushButton> findAdapters;
  QPointer<ReportListView> adapterList;
  QPointer<ActivityListBox> activity;
  QPointer<QLabel> logo;

  // The right column: the search, its filter and the readers found.
  QPointer<QPushButton> findReaders;
  QPointer<QLineEdit> readerFilter;
  QPointer<ReportListView> readerList;

  // The current-parameter group: what the shown reader reports.
  QPointer<ReadOnlyEdit> currentMac;
  QPointer<ReadOnlyEdit> currentIp;
  QPointer<ReadOnlyEdit> currentGateway;
  QPointer<ReadOnlyEdit> currentSubnetBits;
  QPointer<QCheckBox> currentAutoIp;
  QPointer<QCheckBox> currentDhcp;
  QPointer<QCheckBox> currentBootP;

  // The new-parameter group.
  QPointer<QLineEdit> newIp;
  QPointer<QLineEdit> newGateway;
  QPointer<QLineEdit> newSubnetBits;
  QPointer<QCheckBox> newAutoIp;
  QPointer<QCheckBox> newDhcp;
  QPointer<QCheckBox> newBootP;
  QPointer<QCheckBox> clearGateway;
  QPointer<QPushButton> cheatSheet;
  QPointer<QPushButton> setConfig;

  // The buttons that start a search and both lists: off while an operation runs.
  std::array<QWidget*, 4> OperationControls() const {
    return {findAdapters, findReaders, adapterList, readerList};
  }
  // Usable only while a reader is shown, enabled and disabled in this order.
  std::array<QWidget*, 8> NewParameterControls() const {
    return {setConfig, newIp, newGateway, newSubnetBits, newAutoIp, newBootP, newDhcp, clearGateway};
  }
  // Every push button of the window.
  std::array<QPushButton*, 4> Buttons() const {
    return {findAdapters, findReaders, cheatSheet, setConfig};
  }

  // The control of a template identifier (resource_ids.h), or null: how
  // the template's entries and tests name them.
  QWidget* ById(int id) const;
  // Makes widget the control of the identifier; false, and nothing kept,
  // for an identifier without a control or a widget of another type.
  bool Place(int id, QWidget* widget);
};

}  // namespace qm
