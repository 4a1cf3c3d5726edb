/*
 * Builds the main window's client area: a splitter with the folder tree and filter selector on the
 * left and the result list on the right, above a status bar. CreateControls makes each parent
 * before its children and calls CreateDirTree and CreateListPanel once the panels or splitter they
 * attach to exist. Afterwards FormResize keeps the selector as wide as its panel, on window
 * resizing, splitter moves and widths set by SetTreePanelWidth. A splitter move also stores the
 * tree panel's width in the options.
 */
#include <QComboBox>
#include <QFrame>
#include <QResizeEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Options.h"
#include "dirtree/MainWindowSetting.h"
#include "ui/components/CheckListBox.h"
#include "ui/components/ResultListModel.h"
#include "ui/components/StatusBar.h"
#include "ui/main_window/MainForm.h"
#include "ui/main_window/WindowTexts.h"

namespace ui {
namespace {

constexpr int TreePanelWidth = 270;
constexpr int FilterPanelHeight = 21;
constexpr int InfoPanelHeight = 21;
constexpr int SplitterWidth = 2;
// Least width of either side panel; since collapsing is switched off, a drag of the splitter stops
// there.
constexpr int SplitterMinimumSize = 50;
constexpr int FilterLinesShown = 18;

QFrame* NewPanel(const char* name, QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setFrameShape(QFrame::NoFrame);
  return panel;
}

QVBoxLayout* NewColumn(QWidget* panel) {
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  return column;
}

}  // namespace

void TMainForm::CreateControls() {
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  QVBoxLayout* clientColumn = NewColumn(client);

  S1 = new QSplitter(Qt::Horizontal, client);
  S1->setObjectName("S1");
  S1->setHandleWidth(SplitterWidth);
  S1->setChildrenCollapsible(false);
  S1->setAccessibleName(window_texts::SplitterName);

  PanelDirTree = NewPanel("PanelDirTree", S1);
  PanelDirTree->setMinimumWidth(SplitterMinimumSize);
  QVBoxLayout* treeColumn = NewColumn(PanelDirTree);

  // The selector is placed by hand, as wide as its panel (FormResize), not by a layout.
  PanelFilter = NewPanel("PanelFilter", PanelDirTree);
  PanelFilter->setFixedHeight(FilterPanelHeight);
  PanelFilter->installEventFilter(this);
  edFilter = new QComboBox(PanelFilter);
  edFilter->setObjectName("edFilter");
  edFilter->setEditable(false);
  edFilter->setMaxVisibleItems(FilterLinesShown);
  edFilter->setFocusPolicy(Qt::ClickFocus);
  edFilter->setGeometry(0, 0, TreePanelWidth, FilterPanelHeight);
  edFilter->setAccessibleName(window_texts::FilterName);
  treeColumn->addWidget(PanelFilter);

  // CreateDirTree takes PanelDirTree as parent, so that panel must exist by now. The stretch of 1
  // gives the tree all the height that the fixed selector panel leaves.
  CreateDirTree();
  treeColumn->addWidget(DirTree, 1);

  CreateListPanel();

  // The order fixes the indexes, tree 0 and list 1, on which the stretch factors and both setSizes
  // calls depend.
  S1->addWidget(PanelDirTree);
  S1->addWidget(PanelListBox);
  // The tree panel keeps its width when the window is resized; the list takes the difference.
  S1->setStretchFactor(0, 0);
  S1->setStretchFactor(1, 1);
  S1->setSizes({TreePanelWidth, 1});
  connect(S1, &QSplitter::splitterMoved, this, [this] { S1Moved(); });
  clientColumn->addWidget(S1, 1);

  // The ui:: is needed because inside this class the plain name StatusBar finds the member, not
  // the type.
  StatusBar = new ui::StatusBar(client);
  StatusBar->setObjectName("StatusBar");
  clientColumn->addWidget(StatusBar);

  setCentralWidget(client);
}

// The right-hand panel: the information panel, then the view of the result list.
void TMainForm::CreateListPanel() {
  PanelListBox = NewPanel("PanelListBox", S1);
  PanelListBox->setMinimumWidth(SplitterMinimumSize);
  QVBoxLayout* listColumn = NewColumn(PanelListBox);
  PanelInfo = NewPanel("PanelInfo", PanelListBox);
  PanelInfo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  PanelInfo->setLineWidth(1);
  PanelInfo->setFixedHeight(InfoPanelHeight);
  listColumn->addWidget(PanelInfo);
  Results = new ResultListModel(this);
  Results->setObjectName("Results");
  ListBox = new CheckListBox(PanelListBox);
  // A view does not own its model; Results is deleted by the window, its parent.
  ListBox->setModel(Results);
  ListBox->setObjectName("ListBox");
  ListBox->setFocusPolicy(Qt::ClickFocus);
  ListBox->setAccessibleName(window_texts::ListName);
  listColumn->addWidget(ListBox, 1);
}

void TMainForm::CreateDirTree() {
  DirTree = new dirtree::TDirTree(m_machine.tree, PanelDirTree);
  DirTree->setObjectName("DirTree");
  dirtree::ApplyMainWindowSetting(*DirTree);
  // Set after ApplyMainWindowSetting, so that these values hold whatever that call has set.
  DirTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DirTree->setFocusPolicy(Qt::ClickFocus);
  DirTree->setAccessibleName(window_texts::TreeName);
}

void TMainForm::FormResize() {
  // Only the width follows the panel. Both controls must exist by the first resize event, since
  // neither pointer is checked.
  edFilter->resize(PanelFilter->width(), edFilter->height());
}

void TMainForm::S1Moved() {
  m_options.Splitter = PanelDirTree->width();
  FormResize();
}

void TMainForm::SetTreePanelWidth(int width) {
  // A stored width may be any number an options file holds; the splitter then fits what is wider
  // than the window, as it fits a width stored on a larger screen.
  constexpr int WidestPanel = 1 << 20;
  // A negative width becomes 0, and the panel's minimum width then applies. The bounds also keep
  // the subtraction below from overflowing.
  const int treeWidth = std::clamp(width, 0, WidestPanel);
  const int total = S1->width() - S1->handleWidth();
  // With a total of 800, a width of 270 gives 270 and 530, while 5000 gives 5000 and 1 rather than
  // a negative size. QSplitter emits splitterMoved only for handle moves, so S1Moved does not run
  // here: FormResize is called directly and the stored option stays as it was.
  S1->setSizes({treeWidth, std::max(total - treeWidth, 1)});
  FormResize();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

}  // namespace ui
