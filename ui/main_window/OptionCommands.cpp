/*
 * Keeps the option values, the menu's check marks and the controls in step. A click handler reads
 * its item's mark, which already has its new state, stores it in m_options and applies the effect
 * to the tree, the selector or the options shared with a running search. ApplyLoadedOptions uses
 * the same handlers in the other direction: it sets a mark from the loaded value, then calls the
 * handler.
 */
#include <QAction>
#include <QComboBox>

#include "core/FilterList.h"
#include "core/Options.h"
#include "ui/main_window/MainForm.h"
#include "ui/main_window/NetworkLocations.h"

namespace ui {
namespace {

dirtree::TDriveTypes WithMember(dirtree::TDriveTypes types, dirtree::TDriveType member, bool on) {
  return on ? types.With(member) : types.Without(member);
}

}  // namespace

void TMainForm::ApplyLoadedOptions() {
  // An empty FolderName names no folder at all; the tree keeps its selection rather than the
  // rest of the options going unapplied. A start folder replaces it: the remembered folder is
  // then not even read.
  if (!m_options.FolderName.empty() && m_machine.startFolder.empty()) {
    DirTree->SelectPath(m_options.FolderName);
  }
  // The mark is set before its handler runs, here and below, because the handler copies the mark
  // back into m_options; the other way round, the old mark would overwrite the loaded value.
  mnLastFolder->setChecked(m_options.LastFolder);
  mnLastFolderClick();
  // Has to precede mnFiltersClick: FillFilterList ends in mnAllFilterClick, which would replace
  // the loaded AllFilters with a mark not yet set.
  mnAllFilter->setChecked(m_options.AllFilters);
  mnAllFilterClick();
  mnFilters->setChecked(m_options.Filters);
  mnFiltersClick();
  mnRemove->setChecked(m_options.RemovableDisk);
  mnRemoveClick();
  mnHDNetwork->setChecked(m_options.NetworkDisk);
  // Called instead of mnHDNetworkClick so that loading the options does not bring up the
  // network-locations question.
  ApplyNetworkDriveOption();
  mnCheck->setChecked(m_options.FilesChecked);
  mnCheckClick();
  mnAllDrive->setChecked(m_options.AllDrives);
  mnAllDriveClick();
  // Set before mnRecycleClick, which puts this value back into the read-only mark when the recycle
  // bin is off.
  SavedReadOnly = m_options.ReadOnlyFiles;
  mnReadOnly->setChecked(m_options.ReadOnlyFiles);
  mnReadOnlyClick();
  mnRecycle->setChecked(m_options.UseRecycleBin);
  mnRecycleClick();
  SetTreePanelWidth(m_options.Splitter);
}

void TMainForm::FillFilterList() {
  const core::FilterList list = core::FillFilterList(m_options, OpenIniFile(m_filtersFilePath));
  m_filterEntries = list.entries;
  edFilter->clear();
  for (const std::string& entry : m_filterEntries) {
    edFilter->addItem(QString::fromStdString(entry));
  }
  mnFilters->setEnabled(list.filtersCommandEnabled);
  mnAllFilter->setEnabled(list.allFiltersCommandEnabled);
  if (list.allFiltersCommandUnchecked) {
    mnAllFilter->setChecked(false);
  }
  // Needed even when the mark has not changed: it publishes the new m_filterEntries and sets
  // whether the selector is enabled.
  mnAllFilterClick();
  // The earlier choice is not kept; with an empty list nothing is selected.
  edFilter->setCurrentIndex(0);
}

void TMainForm::mnRemoveClick() {
  m_options.RemovableDisk = mnRemove->isChecked();
  DirTree->SetDriveTypes(
      WithMember(DirTree->DriveTypes(), dirtree::drtRemovable, m_options.RemovableDisk));
}

void TMainForm::ApplyNetworkDriveOption() {
  m_options.NetworkDisk = mnHDNetwork->isChecked();
  DirTree->SetDriveTypes(
      WithMember(DirTree->DriveTypes(), dirtree::drtRemote, m_options.NetworkDisk));
}

void TMainForm::mnHDNetworkClick() {
  ApplyNetworkDriveOption();
  if (m_options.NetworkDisk && m_options.NetworkDisk2 && m_machine.registry != nullptr) {
    OfferNetworkLocations(*m_machine.registry, *m_messages);
  }
}

void TMainForm::mnFiltersClick() {
  m_options.Filters = mnFilters->isChecked();
  FillFilterList();
}

// While a search runs, the tree and the selector stay disabled; the end of the search gives
// them the state these options ask for.
void TMainForm::mnAllDriveClick() {
  m_options.AllDrives = mnAllDrive->isChecked();
  if (!Searching()) {
    DirTree->setEnabled(!m_options.AllDrives);
  }
}

void TMainForm::mnAllFilterClick() {
  m_options.AllFilters = mnAllFilter->isChecked();
  PublishSearchOptions();
  if (!Searching()) {
    edFilter->setEnabled(!m_options.AllFilters);
  }
}

void TMainForm::mnCheckClick() {
  m_options.FilesChecked = mnCheck->isChecked();
  PublishSearchOptions();
}

// Makes the current values available to a running search, whose OptionsCopy fetches them each time
// the worker pumps messages.
void TMainForm::PublishSearchOptions() {
  m_liveSearchOptions->Publish(m_options.AllFilters, m_options.FilesChecked, m_filterEntries);
}

void TMainForm::mnLastFolderClick() {
  m_options.LastFolder = mnLastFolder->isChecked();
}

void TMainForm::mnReadOnlyClick() {
  m_options.ReadOnlyFiles = mnReadOnly->isChecked();
}

void TMainForm::mnRecycleClick() {
  m_options.UseRecycleBin = mnRecycle->isChecked();
  if (m_options.UseRecycleBin) {
    // Keeps the user's own choice while the mark is forced on. With ReadOnlyFiles false, switching
    // the recycle bin on shows a checked, disabled item while m_options.ReadOnlyFiles stays false;
    // switching it off shows the item unchecked again.
    SavedReadOnly = m_options.ReadOnlyFiles;
    mnReadOnly->setChecked(true);
    mnReadOnly->setEnabled(false);
  } else {
    mnReadOnly->setChecked(SavedReadOnly);
    mnReadOnly->setEnabled(true);
  }
}

bool TMainForm::FormKeyDown(int key) {
  if (key != Qt::Key_F5) {
    return false;
  }
  DirTree->Reload();
  return true;
}

}  // namespace ui
