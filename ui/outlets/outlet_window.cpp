// The outlet window: its frames and fields, the Enter chain, the change mark, opening
// and closing.
#include "ui/outlets/outlet_window.h"

#include "engine/store/cell_value.h"
#include "engine/store/engine_part.h"
#include "engine/store/outlet_store.h"
#include "engine/store/reference_lists.h"
#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"
#include "shell/database_changes.h"
#include "shell/setting_keys.h"
#include "shell/user_prompts.h"
#include "ui/outlets/outlet_fields.h"
#include "ui/outlets/outlet_slots.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/named_widget.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel* caption(const QString& text, QWidget* parent, const QString& tip = {}) {
    auto* label = new QLabel(text, parent);
    label->setToolTip(tip);
    return label;
}

// An editable list: the user may type a text that is none of its items, and NoInsert keeps that
// text from being added as a new item. The current index alone therefore doesn't tell what the box
// shows; statusPosition() compares the text as well. The name matters for the looks, since the
// style sheet picks out cmbArea by it.
QComboBox* listBox(const char* name, QWidget* parent) {
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// Input boxes and lists: bold blue on light yellow; the area list dark red, the
// country red; frame captions dark blue and bold. The text colours are those of enabled
// controls: a disabled one shows the style's disabled text.
const char* const kLooks = "QLineEdit, QComboBox { font-weight: bold; background: #FFFFE1; }"
                           "QLineEdit:enabled, QComboBox:enabled { color: blue; }"
                           "QComboBox#cmbArea:enabled { color: #800000; }"
                           "QLineEdit#txtCountry:enabled { color: red; }"
                           "QGroupBox { font-weight: bold; }"
                           "QGroupBox:enabled { color: #000080; }"
                           "QGroupBox QLabel, QGroupBox QPushButton { font-weight: normal; }"
                           "QGroupBox QLabel:enabled, QGroupBox QPushButton:enabled { color: black; }"
                           "QLabel#lblRequired:enabled { color: #800000; }";

// Stands in the area box as ordinary text when there are no areas. followAreas() compares against
// it to tell this notice from an area worth keeping.
const QString kNoAreas = QStringLiteral("Please add areas to the system");
const QString kNoCountry = QStringLiteral("Select a Country from the list");

}  // namespace

// The order counts: the field pointers have no value until buildFrames() has run, connectFields()
// uses them, and Form_Load() later needs the menu items as well. The slot is taken last. Until
// then slot_ is 0, which the search for a free number passes over, so this window can't block a
// number for itself.
OutletWindow::OutletWindow(EngineContext& context, MainFrame& frame, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmEstNew"), parent), frame_(frame) {
    setWindowTitle(QStringLiteral("Create an Outlet"));
    setStyleSheet(QString::fromLatin1(kLooks));
    holdStandardSize();
    buildFrames();
    buildMenus();
    connectFields();
    slot_ = OutletSlots::FindFreeOutletWindowIndex();
}

OutletWindow::~OutletWindow() = default;

// Creates the frames and their controls, lays them out and sets up the Enter chain. The controls
// are children of their frames and the frames of the window, so Qt deletes them with it. No signal
// is connected here; that is left to connectFields().
void OutletWindow::buildFrames() {
    createFrame_ = named(new QGroupBox(QStringLiteral("Create Outlet"), this), "Frame1");
    estId_ = named(new QLineEdit(createFrame_), "txtEstID");
    estName_ = named(new QLineEdit(createFrame_), "txtEstName");
    area_ = listBox("cmbArea", createFrame_);
    areaDesc_ = named(new QLineEdit(createFrame_), "txtSICDesc");
    compilableArea_ = named(new QLineEdit(createFrame_), "txtGeographicCode");
    // A hidden box that carries the serial number of the outlet shown. Empty means the outlet is
    // not stored, which cameBackToFront() and noteEditorClosed() test before they refresh. It is
    // not among the boxes that set the change mark, so writing the number doesn't count as an
    // edit.
    estSN_ = named(new QLineEdit(createFrame_), "txtEstSN");
    estSN_->hide();
    auto* createLayout = new QGridLayout(createFrame_);
    const std::pair<QLabel*, QWidget*> createRows[] = {
        {caption(QStringLiteral("Outlet ID*:"), createFrame_, QStringLiteral("Outlet ID -  numerical or text field")),
         estId_},
        {caption(QStringLiteral("Outlet Name*: "), createFrame_, QStringLiteral("Name of this Outlet")), estName_},
        {caption(QStringLiteral("Area Name (Weights)* "), createFrame_,
                 QStringLiteral("Area Name where weights are available.")),
         area_},
        {caption(QStringLiteral("Area Description"), createFrame_,
                 QStringLiteral("Details of this area, addition explaination of the area")),
         areaDesc_},
        {caption(QStringLiteral("Area Name (Compilable):"), createFrame_,
                 QStringLiteral("Area where index can be compiled.")),
         compilableArea_},
    };
    int row = 0;
    // The label and its field share a row; the counter moves on with the second call.
    for (const auto& [label, field] : createRows) {
        createLayout->addWidget(label, row, 0);
        createLayout->addWidget(field, row++, 1);
    }
    createLayout->setColumnStretch(0, 26);
    createLayout->setColumnStretch(1, 67);

    auto* commandFrame = named(new QGroupBox(this), "fraCommands");
    idCoding_ = named(new QPushButton(QStringLiteral("Outlet ID Coding"), commandFrame), "cmdGetEstCode");
    upload_ = named(new QPushButton(QStringLiteral("Batch Edit/Upload"), commandFrame), "cmdOutletUpload");
    upload_->setToolTip(QStringLiteral("Update/Edit Multiple Outlets"));
    addArea_ = named(new QPushButton(QStringLiteral("Add/Edit Area"), commandFrame), "cmdAddArea");
    addArea_->setToolTip(QStringLiteral("Add or Edit the Area Name & Description"));
    auto* required = named(new QLabel(QStringLiteral("* are required fields"), commandFrame), "lblRequired");
    auto* commandLayout = new QVBoxLayout(commandFrame);
    for (QWidget* w : std::initializer_list<QWidget*>{idCoding_, upload_, addArea_, required})
        commandLayout->addWidget(w, 0, Qt::AlignHCenter);

    infoFrame_ = named(new QGroupBox(QStringLiteral("Outlet Information"), this), "Frame2");
    status_ = listBox("cmbStatus", infoFrame_);
    sampleGroup_ = listBox("cmbSample", infoFrame_);
    groupLabel_ = named(new QLabel(infoFrame_), "lblSampleGroup");
    auto* infoLayout = new QHBoxLayout(infoFrame_);
    infoLayout->addWidget(
        named(caption(QStringLiteral("Outlet Status:"), infoFrame_, QStringLiteral("Outlet Status")), "lblStatus"));
    infoLayout->addWidget(status_, 27);
    infoLayout->addSpacing(20);
    infoLayout->addWidget(named(caption(QStringLiteral("Outlet Group:"), infoFrame_), "lblSampleGrp"));
    infoLayout->addWidget(sampleGroup_, 8);
    infoLayout->addWidget(groupLabel_, 29);

    contactFrame_ = named(new QGroupBox(QStringLiteral("Outlet Contact Information"), this), "Frame3");
    contactName_ = named(new QLineEdit(contactFrame_), "txtfName");
    address1_ = named(new QLineEdit(contactFrame_), "txtAddress1");
    address2_ = named(new QLineEdit(contactFrame_), "txtAddress2");
    address3_ = named(new QLineEdit(contactFrame_), "txtAddress3");
    province_ = named(new QLineEdit(contactFrame_), "txtProv");
    district_ = named(new QLineEdit(contactFrame_), "txtDistrict");
    phone_ = named(new QLineEdit(contactFrame_), "txtPhone");
    fax_ = named(new QLineEdit(contactFrame_), "txtFax");
    zipCode_ = named(new QLineEdit(contactFrame_), "txtZipCode");
    country_ = named(new QLineEdit(contactFrame_), "txtCountry");
    // The country comes from the settings and can't be typed here. That is why the box is neither
    // connected to the change mark nor watched for Enter.
    country_->setReadOnly(true);
    auto* contactLayout = new QGridLayout(contactFrame_);
    const std::pair<const char*, QLineEdit*> left[] = {{"First Name:", contactName_}, {"Address 1:", address1_},
                                                       {"Address 2:", address2_},     {"Address 3", address3_},
                                                       {"State/Provice", province_},  {"District", district_}};
    const std::pair<const char*, QLineEdit*> right[] = {
        {"Phone:", phone_}, {"Fax:", fax_}, {"Zip Code:", zipCode_}, {"Country:", country_}};
    // Both halves of the contact frame count their rows from 0: the left one has six rows in grid
    // columns 0 and 1, the right one four rows in columns 2 and 3. Without the second reset the
    // right half would start below the left.
    row = 0;
    for (const auto& [text, field] : left) {
        contactLayout->addWidget(caption(QString::fromLatin1(text), contactFrame_), row, 0);
        contactLayout->addWidget(field, row++, 1);
    }
    row = 0;
    for (const auto& [text, field] : right) {
        contactLayout->addWidget(caption(QString::fromLatin1(text), contactFrame_), row, 2);
        contactLayout->addWidget(field, row++, 3);
    }
    contactLayout->setColumnStretch(1, 32);
    contactLayout->setColumnStretch(3, 33);

    collectorFrame_ = named(new QGroupBox(QStringLiteral("Data Collector's Info"), this), "Frame5");
    collectorName_ = named(new QLineEdit(collectorFrame_), "txtlName");
    collectorPhone_ = named(new QLineEdit(collectorFrame_), "txtcellPhone");
    collectorEmail_ = named(new QLineEdit(collectorFrame_), "txtEmail");
    notes_ = named(new QPushButton(QStringLiteral("Notes"), collectorFrame_), "cmdNotes");
    auto* collectorLayout = new QVBoxLayout(collectorFrame_);
    const std::pair<const char*, QLineEdit*> collector[] = {{"Name:", collectorName_},
                                                            {"Phone:", collectorPhone_},
                                                            {"Email:", collectorEmail_}};
    for (const auto& [text, field] : collector) {
        collectorLayout->addWidget(caption(QString::fromLatin1(text), collectorFrame_));
        collectorLayout->addWidget(field);
    }
    collectorLayout->addStretch();
    collectorLayout->addWidget(notes_);

    auto* footFrame = named(new QGroupBox(this), "fraButtons");
    new_ = named(new QPushButton(QStringLiteral("&New"), footFrame), "cmdAdd");
    save_ = named(new QPushButton(QStringLiteral("&Save"), footFrame), "cmdSaveEst");
    delete_ = named(new QPushButton(QStringLiteral("&Delete"), footFrame), "cmdDelEst");
    refresh_ = named(new QPushButton(QStringLiteral("&Refresh"), footFrame), "cmdRefresh");
    cancel_ = named(new QPushButton(QStringLiteral("Cancel"), footFrame), "cmdCancel");
    product_ = named(new QPushButton(QStringLiteral("&Product..."), footFrame), "cmdContinue");
    auto* footLayout = new QHBoxLayout(footFrame);
    for (QPushButton* b : {new_, save_, delete_, refresh_, cancel_, product_})
        footLayout->addWidget(b);

    // The frames in proportion to the window: the upper row three tenths of its
    // height, the contact row four tenths; the left column three quarters of its width.
    auto* grid = new QGridLayout(this);
    grid->addWidget(createFrame_, 0, 0);
    grid->addWidget(commandFrame, 0, 1);
    grid->addWidget(infoFrame_, 1, 0, 1, 2);
    grid->addWidget(contactFrame_, 2, 0);
    grid->addWidget(collectorFrame_, 2, 1);
    grid->addWidget(footFrame, 3, 0, 1, 2);
    grid->setColumnStretch(0, 75);
    grid->setColumnStretch(1, 25);
    for (const auto& [r, share] : {std::pair{0, 30}, {1, 8}, {2, 41}, {3, 10}})
        grid->setRowStretch(r, share);

    // Where Enter moves the focus. The outlet ID is checked before the name is reached;
    // the area list and the country box have no Enter action.
    const std::pair<QWidget*, QWidget*> chain[] = {
        {estName_, area_},           {areaDesc_, compilableArea_}, {compilableArea_, status_},
        {status_, sampleGroup_},     {sampleGroup_, contactName_}, {contactName_, collectorName_},
        {collectorName_, address1_}, {address1_, address2_},       {address2_, address3_},
        {address3_, province_},      {province_, district_},       {district_, phone_},
        {phone_, collectorPhone_},   {collectorPhone_, fax_},      {fax_, collectorEmail_},
        {collectorEmail_, zipCode_}, {zipCode_, country_}};
    // The order follows the pairs and not the layout: from the contact name Enter goes over to the
    // collector's name and then back to the first address line. A field added to the window needs
    // a pair here and a place in the list of watched fields below.
    for (const auto& [field, next] : chain)
        enterChain_.insert(field, next);
    for (QWidget* field :
         std::initializer_list<QWidget*>{estId_, estName_, area_, areaDesc_, compilableArea_, status_, sampleGroup_,
                                         contactName_, collectorName_, address1_, address2_, address3_, province_,
                                         district_, phone_, collectorPhone_, fax_, collectorEmail_, zipCode_})
        field->installEventFilter(this);
    // An editable list has a line edit of its own. Both are watched, so Enter is caught whichever
    // of the two receives the key; eventFilter() maps the line edit back to its list.
    for (QComboBox* box : {area_, status_, sampleGroup_})
        box->lineEdit()->installEventFilter(this);
}

// Connects the controls to the window's handlers. The text signals also fire when the program
// writes a field, while the lists' activated signal comes from the user's choice alone. Code that
// sets a list's position therefore has to call the matching click handler itself, as Form_Load()
// does for the status and the group.
void OutletWindow::connectFields() {
    // Every text box marks the window changed, whoever writes it.
    for (QLineEdit* box :
         {estId_, estName_, areaDesc_, compilableArea_, contactName_, collectorName_, address1_, address2_, address3_,
          district_, province_, zipCode_, phone_, collectorPhone_, fax_, collectorEmail_})
        connect(box, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    connect(area_, &QComboBox::activated, this, [this](int index) { cmbArea_Click(index); });
    connect(status_, &QComboBox::activated, this, [this] { cmbStatus_Click(); });
    connect(status_, &QComboBox::editTextChanged, this, [this] { MarkChanged(); });
    connect(sampleGroup_, &QComboBox::activated, this, [this] { cmbSample_Click(); });
    connect(sampleGroup_, &QComboBox::editTextChanged, this, [this] { cmbSample_Change(); });

    connect(idCoding_, &QPushButton::clicked, this, [this] { cmdGetEstCode_Click(); });
    connect(upload_, &QPushButton::clicked, this, [this] { cmdOutletUpload_Click(); });
    connect(addArea_, &QPushButton::clicked, this, [this] { cmdAddArea_Click(); });
    connect(new_, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(save_, &QPushButton::clicked, this, [this] { cmdSaveEst_Click(); });
    connect(delete_, &QPushButton::clicked, this, [this] { cmdDelEst_Click(); });
    connect(refresh_, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    followList(&DatabaseChanges::areasSaved, [this] { followAreas(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(product_, &QPushButton::clicked, this, [this] { cmdContinue_Click(); });
    connect(notes_, &QPushButton::clicked, this, [this] { cmdNotes_Click(); });
}

// The check stands outside the try block, so an error raised by it keeps its own source; errors of
// openNew() get the new one.
OutletWindow* OutletWindow::AddEstNew(EngineContext& context, MainFrame& frame) {
    if (!EnginePart<ReferenceLists>(context).AddEstNew())
        return nullptr;
    try {
        return openNew(context, frame);
    } catch (const AppError& e) {
        throw e.withSource(QStringLiteral("AddEstNew, ZOREngine"));
    }
}

// The window is shown before it is filled. An error in Form_Load() thus finds it already in the
// main area, where it stays open although the caller gets no pointer to it.
OutletWindow* OutletWindow::openNew(EngineContext& context, MainFrame& frame) {
    auto* window = new OutletWindow(context, frame);
    frame.showChild(window, MainFrame::Show::Maximized);
    frame.setToolButtonsEnabled(1, 20, true);
    window->Form_Load();
    return window;
}

// Puts a new window into its starting state. The signals are already connected, so filling the
// lists and fields can set the change mark and switch Save on; the commands and the mark are
// therefore reset at the end. The area list is read first, and if that read fails the rest stays
// unfilled.
void OutletWindow::Form_Load() {
    setWindowTitle(QStringLiteral("Outlet:%1").arg(slot_));
    setAreaList(AreaRow::rowsOf(EnginePart<ReferenceLists>(context()).GetArea()));

    status_->clear();
    status_->addItems(OutletStatusTexts());
    setStatusPosition(kReportingStatusPosition);
    // Setting the position from code doesn't raise activated, so the handler is called directly.
    // The same holds for the group list below.
    cmbStatus_Click();

    country_->setText(countryDefault());

    sampleGroup_->clear();
    // Group n stands at position n - 1, so the position 0 chosen below is group 1.
    for (int group = 1; group <= 6; ++group)
        sampleGroup_->addItem(QString::number(group));
    sampleGroup_->setCurrentIndex(0);
    cmbSample_Click();

    for (QWidget* command : std::initializer_list<QWidget*>{product_, refresh_, save_, delete_})
        command->setEnabled(false);
    for (QAction* item : {editMenu_->menuAction(), refreshItem_, saveItem_, deleteItem_})
        item->setEnabled(false);
    // Has to stay behind every write to the fields. Set earlier, a later write would mark the
    // window changed again, and an untouched new window would ask about saving when it closes.
    changed_ = false;
}

// Refills the copy of the area list and the box together, so that item i of the box is row i of
// areaList_ and an index chosen in the box fits the list. The first area is shown afterwards, or
// the notice when there is none. Since this doesn't raise activated, cmbArea_Click() doesn't run
// and the description isn't touched from there.
void OutletWindow::setAreaList(const QList<AreaRow>& areas) {
    areaList_ = areas;
    area_->clear();
    if (areas.isEmpty()) {
        area_->setEditText(kNoAreas);
        return;
    }
    for (const AreaRow& area : areas)
        area_->addItem(area.AreaCode.toString());
    area_->setCurrentIndex(0);
    area_->setEditText(areas.first().AreaCode.toString());
}

// The new list is read into a local variable first, so a failed read leaves both areaList_ and the
// box as they were.
void OutletWindow::followAreas() {
    QList<AreaRow> areas;
    try {
        areas = AreaRow::rowsOf(EnginePart<ReferenceLists>(context()).GetArea());
    } catch (const AppError&) {
        return;  // the list shown stays; Refresh reports the failure
    }
    // Taken before setAreaList(), which overwrites the box with the first area or the notice.
    const QString shown = area_->currentText();
    setAreaList(areas);
    // The text goes back even if the new list no longer has it: with "North" shown and since
    // removed, the box still says "North". A blank box or the notice is not restored, so the first
    // area of the new list appears instead.
    if (!shown.trimmed().isEmpty() && shown != kNoAreas)
        area_->setEditText(shown);
}

// Gives the same text that setAreaList() leaves in the box: the first area, or the notice for an
// empty list.
QString OutletWindow::areaDefault() const { return area_->count() > 0 ? area_->itemText(0) : kNoAreas; }

QString OutletWindow::countryDefault() const {
    const QString country = SettingsStore::current().read(SettingKey::CountryName);
    return country.isEmpty() ? kNoCountry : country;
}

// Index and text are set together, so that statusPosition() gives the same position back. A
// position outside the list leaves no item chosen and the text empty, because itemText() returns
// an empty string for it.
void OutletWindow::setStatusPosition(int position) {
    status_->setCurrentIndex(position);
    status_->setEditText(status_->itemText(position));
}

// Typing over the text doesn't by itself move the current index. With item 1 chosen and other
// words typed over it, currentIndex() may still be 1; the comparison of the texts then yields -1,
// meaning that no listed status is shown.
int OutletWindow::statusPosition() const {
    const int position = status_->currentIndex();
    return position >= 0 && status_->currentText() == status_->itemText(position) ? position : -1;
}

// Runs for the user's typing and for fields written by the program alike, so code that fills the
// window has to clear the mark when it is done. While followingList() is true the call does
// nothing, so changes made in following a list don't count as edits.
void OutletWindow::MarkChanged() {
    if (followingList())
        return;
    // The main window's own menus follow only the window in front.
    if (frame_.activeChild() == this) {
        frame_.setMenuEnabled(MainFrame::MenuItem::Save, true);
        frame_.setMenuEnabled(MainFrame::MenuItem::Edit, true);
    }
    save_->setEnabled(true);
    // Product is switched off along with the mark, so it can't be used while the window holds
    // edits that are not stored.
    product_->setEnabled(false);
    changed_ = true;
}

// Checks the ID, then the name, then the area, and stops at the first that is empty. Blanks alone
// count as empty: with the ID "A1" and a name of two spaces, the name's message appears and the
// name gets the focus, while the area is not looked at. The focus is set after the message, so the
// user returns to the field at fault.
bool OutletWindow::HasRequiredFields() {
    const std::tuple<QWidget*, QString, QString> required[] = {
        {estId_, estId_->text(), QStringLiteral("Outlet ID is required field, Please provide Outlet ID information")},
        {estName_, estName_->text(),
         QStringLiteral("Outlet name is required field, Please provide outlet name information")},
        {area_, area_->currentText(), QStringLiteral("Area code is required field, Please specify area information")},
    };
    for (const auto& [field, text, message] : required) {
        if (!text.trimmed().isEmpty())
            continue;
        UserPrompts::inform(message);
        field->setFocus();
        return false;
    }
    return true;
}

// Takes Return and the keypad's Enter from the watched fields and turns them into a move of the
// focus. Returning true ends the handling of the key, so neither the field nor a default button
// sees it. Other keys and events go on to the base class.
bool OutletWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A list's own line edit counts as the list.
            QObject* field = watched;
            for (QComboBox* box : {area_, status_, sampleGroup_})
                if (watched == box->lineEdit())
                    field = box;
            // The outlet ID and the area are named here because neither is a starting point in
            // enterChain_. Without this the ID check would not run, and Enter in the area list
            // would get its usual handling instead of being swallowed.
            if (field == estId_ || field == area_ || enterChain_.contains(field)) {
                enterPressed(static_cast<QWidget*>(field));
                return true;
            }
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

// For the outlet ID the store is asked first, with the blanks around the ID removed. An ID in use
// brings a message and keeps the focus in the box; a free one leads on to the name. If the store
// fails, the error is reported here and the focus doesn't move, so nothing is thrown into the
// event filter.
void OutletWindow::enterPressed(QWidget* field) {
    if (field == estId_) {
        try {
            if (EnginePart<OutletStore>(context()).CheckOutletID(estId_->text().trimmed())) {
                UserPrompts::inform(QStringLiteral("This outlet ID is already in use, please choose another ID!"));
                estId_->setFocus();
            } else {
                estName_->setFocus();
            }
        } catch (const AppError& e) {
            reportError(e, QStringLiteral("txtEstID_KeyDown"));
        }
        return;
    }
    // The area list has no entry, so value() gives null and Enter does nothing there.
    if (QWidget* next = enterChain_.value(field))
        next->setFocus();
}

// The number in the text is the slot, so the question has to be built while the window still holds
// it; closingAgreed() sets it to 0. For slot 2 the text names "The Outlet data - 2".
UserPrompts::Box OutletWindow::unsavedChangesQuestion() const {
    return {QMessageBox::NoIcon,
            {},
            QStringLiteral("The Outlet data - %1 has been changed. \nDo you want to save before exit?").arg(slot_)};
}

// The window comes to the front whether or not a question follows, so with several outlets open
// the user sees the one being closed.
void OutletWindow::closingBegins(bool) { frame_.activateChild(this); }

// Giving up the slot here frees the number at once: a window opened before this object is
// destroyed can already take it, since 0 is passed over in the search. After this slotNumber() no
// longer identifies the window.
void OutletWindow::closingAgreed() {
    slot_ = 0;
    refreshAfterClose(afterClose_);
}

// Queues the refresh for the event loop's next turn. The lambda holds the frame and the choice but
// not this window, which may be gone by the time it runs.
void OutletWindow::refreshAfterClose(AfterClose what) {
    // The window in front changes only once the close is over; errors are ignored.
    MainFrame* frame = &frame_;
    // The call is tied to this object: if the main window's widget is destroyed first, Qt drops
    // the call and the frame pointer is not used. Without such a widget the application object
    // takes its place.
    QObject* lifetime = frame_.frameWidget() ? static_cast<QObject*>(frame_.frameWidget()) : qApp;
    QTimer::singleShot(0, lifetime, [frame, what] {
        try {
            QWidget* front = frame->activeChild();
            auto* routed = dynamic_cast<RoutedWindow*>(front);
            // With no window in front the cast gives null and nothing happens, and a window that
            // takes no routed commands is passed over. After a delete any routed window is
            // refreshed; otherwise it must be the outlet search, recognised by its object name.
            if (routed && (what == AfterClose::WindowInFront || front->objectName() == QLatin1String("frmEstEdit")))
                routed->routedRefresh();
        } catch (...) {
        }
    });
}

// Gives 0 when the hidden box yields no whole number, as for a new outlet, where it is empty.
int OutletWindow::outletShown() const { return wholeNumber(estSN_->text()).value_or(0); }

// Leaves the window alone in three cases: a refresh would overwrite edits, would cut into a
// command still running, or would have no serial number to read by.
void OutletWindow::cameBackToFront() {
    if (changed_ || isBusy() || estSN_->text().trimmed().isEmpty())
        return;
    cmdRefresh_Click();
}

// For a new outlet the serial number is empty, although the ID box may already hold typed text; it
// is the number that ties the note to a stored outlet.
NoteTarget OutletWindow::noteTarget(int kind) const {
    if (kind != 1)
        return {};
    return {estSN_->text().trimmed(), estId_->text(), {}, {}};
}

void OutletWindow::noteEditorClosed(int) {
    // The refresh shows the stored outlet: unsaved edits go only after the close question.
    if (!estSN_->text().trimmed().isEmpty() && mayCloseWithUnsavedChanges())
        cmdRefresh_Click();
}
