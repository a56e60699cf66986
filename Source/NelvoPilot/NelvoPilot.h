#pragma once

#include "BankState.h"
#include "CDbAuthorContainer.h"
#include "CDbBankContainer.h"
#include "CDbPreset.h"
#include "CDbTagContainer.h"
#include "CDbTagGroupContainer.h"
#include "CImageButtonEx.h"
#include "CImageLabelEx.h"
#include "CPresetFilter.h"
#include "DbMessageLogger.h"
#include "FileChooserRequest.h"
#include "FileChooserWindow.h"
#include "IImportBanksAndPresetsListener.h"
#include "IImportBar.h"
#include "IPresetPickerBar.h"
#include "ILoggerListener.h"
#include "IOptionChangedListener.h"
#include "PresetsFileOpener.h"
#include "PresetsFileOpening.h"
#include "RatingImages.h"
#include "SFileTestResult.h"
#include "SImportItemFindings.h"
#include "SharedLookAndFeel.h"
#include "SRating.h"
#include "SWrappedVSTInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class CBuildInfo;
class COptions;
class CSettings;
class CGuiLayout;
class CControlStyle;
class FilesUsed;
class PresetPicker;
struct SAboutInfo;
struct SkinAllowance;

namespace Qyb_JuceEx
{
class DialogEx;
}

namespace Nelvo
{
class AboutComponent;
class COptionsComponent;
class LegalComponent;
class TabbedComponentEx;
class WrappedVSTComponent;
class CLogComponent;
class CLogData;
class ImportBanksAndPresetsComponent;
class NelvoDb;
}

// The control bar above the wrapped plug-in's editor, and the controller of everything the system
// adds to the wrapped plug-in: it owns the presets database with its cached containers, the
// import dialog's content, the log view and the preset picker, and keeps the lists the picker
// shows. Everything runs on the message thread except logEntryAdded and PostProgramChange.
//
// Its static members use no state of a bar object: testing bank and preset files, importing into
// the presets database, loading database presets, and the rules of the bar's controls.
class NelvoPilot : public CImageButtonEx,
                   public juce::ApplicationCommandTarget,
                   public Nelvo::IOptionChangedListener,
                   public Nelvo::ILoggerListener,
                   public juce::ComponentListener,
                   public DbMessageLogger,
                   public Nelvo::IImportBanksAndPresetsListener,
                   public Nelvo::IImportBar,
                   public IPresetPickerBar,
                   public juce::FocusChangeListener
{
public:
    static constexpr std::size_t defaultBankImagesBudget = std::size_t{256} << 20;

    // What the bar hands to the import functions: its instance number (for the log) and its
    // presets database.
    struct SImportContext
    {
        std::uint16_t instance = 0;
        Nelvo::NelvoDb* db = nullptr;
        // A bank import keeps at most this many bytes of program images from reading the plug-in
        // to writing the database; the programs beyond are read again while the bank is written.
        std::size_t bankImagesBudget = defaultBankImagesBudget;
        // When given, receives the most bytes of program images a bank import kept.
        std::size_t* bankImagesKept = nullptr;
    };

    // ---- Bank and preset file test -------------------------------------------------------

    // Tests file (an absolute path) as a bank or preset file of one of acceptedIds (the wrapped
    // plug-in's own ID first). True when it passed (outcome untouched); otherwise writes
    // outcome->Result (with DifferentVst also ForeignUniqueID) and returns false. data, when
    // given, receives the file's bytes and keeps them also when a later check fails; name,
    // when given, receives a passing preset's name.
    static bool TestBankOrPresetFile(const juce::String& file, bool isBank,
                                     const std::vector<std::int32_t>& acceptedIds, SFileTestResult* outcome,
                                     juce::String* name, juce::MemoryBlock* data);

    // Logs the one message of a failed outcome under the context's instance number (nothing for
    // Passed). file is the text named in the message.
    static void HandleLoadBankOrPresetIntoVSTError(const SImportContext* context, const juce::String& file,
                                                   bool isBank, const SFileTestResult& outcome);

    // The name under which a passing preset file is imported: its program name, unless that is
    // empty or a shorter beginning of the file name, in which case the file name (without its
    // extension).
    static juce::String ChoosePresetName(const juce::String& file, const std::uint8_t* data,
                                         std::size_t size);

    // ---- Import into the database ---------------------------------------------------------

    // The wrapped plug-in's current program as a complete preset image. When it cannot be had,
    // logs why (as the import of program programIndex of bank bankName when fileBank) and
    // returns false.
    static bool TakeCurrentProgramImage(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                        bool fileBank, const juce::String& bankName, std::size_t programIndex,
                                        juce::MemoryBlock& image);

    // Stores one preset: image (a preset image, or null for the wrapped plug-in's current
    // program) with its hash, found as a duplicate when an equal preset is stored, linked into
    // bank bankId at programIndex (bankId 0: no bank), with its type tags and author when new.
    // name empty: the wrapped plug-in's name of program programIndex. True when the preset is in
    // the database afterwards (and linked, within a bank file); findings (may be null) receive,
    // when an equal preset was stored before, 1 already stored and that preset's name, and a
    // presets file held by another connection (ReportTransactionFailure).
    static bool ImportBankOrPresetDataIntoDb(
        const SImportContext* context, std::int32_t authorId, bool autoAssign, std::int32_t typeId,
        juce::AudioPluginInstance* wrapped, std::int64_t importedBy, std::int64_t importedAt,
        std::int64_t bankId, std::size_t programIndex, const juce::String& bankName, const juce::String& name,
        juce::MemoryBlock* image, bool virtualBank, Nelvo::SImportItemFindings* findings = nullptr);

    // The wrapped plug-in's current program (or image) as a preset without a bank.
    static bool ImportCurrentProgramIntoDb(const SImportContext* context, std::int32_t authorId,
                                           bool autoAssign, std::int32_t typeId,
                                           juce::AudioPluginInstance* wrapped, bool virtualBank,
                                           std::int64_t importedBy, std::int64_t importedAt,
                                           const juce::String& name, juce::MemoryBlock* image,
                                           Nelvo::SImportItemFindings* findings = nullptr);

    // ---- Bank load and import --------------------------------------------------------------

    // Loads the bank file bankText into the wrapped plug-in (loadMode), or imports it, or, when
    // bankText is no absolute path, imports the wrapped plug-in's internal bank under that
    // name, as one transaction. programCount receives the wrapped plug-in's program count;
    // findings (may be null) receive how many of the imported programs were found stored before
    // the import, and how many repeat an earlier program of the same bank (each linked into the
    // bank, not added again), and a presets file held by another connection
    // (ReportTransactionFailure).
    static bool LoadOrImportBank(const SImportContext* context, std::int32_t authorId, bool autoAssign,
                                 std::int32_t typeId, juce::AudioPluginInstance* wrapped,
                                 const std::vector<std::int32_t>& acceptedIds, bool loadMode,
                                 const juce::String& bankText, std::int32_t* programCount,
                                 Nelvo::SImportItemFindings* findings = nullptr);

    // Hands bytes of a tested bank or preset file to the wrapped plug-in, as a copy that holds
    // only what the file's header declares and was checked to be present. False when the image
    // is unsound, the plug-in is no VST 2 plug-in, or it refuses the data.
    static bool LoadFileDataIntoVST(juce::AudioPluginInstance* wrapped, const juce::MemoryBlock& data,
                                    bool isBank);

    // ---- One job item, with the bar's state passed in ------------------------------------

    // A preset file: tested, then imported (with the wrapped plug-in's current program as its
    // index) or loaded into the wrapped plug-in. findings (may be null): whether the import found
    // an equal preset stored, and its name.
    static bool ImportOrLoadPresetFile(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                       const std::vector<std::int32_t>& acceptedIds, bool load,
                                       std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                       const juce::String& path,
                                       Nelvo::SImportItemFindings* findings = nullptr);

    // A bank file. Before an import, a wrappedBankCopy not taken yet is taken from the wrapped
    // plug-in (getBankState); when that fails the import is refused, as the bank could not be
    // put back afterwards.
    static bool ImportOrLoadBankFile(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                     const std::vector<std::int32_t>& acceptedIds,
                                     BankSnapshot& wrappedBankCopy, bool load, std::int32_t authorId,
                                     bool autoAssign, std::int32_t typeId, const juce::String& path,
                                     std::int32_t* programCount,
                                     Nelvo::SImportItemFindings* findings = nullptr);

    // The wrapped plug-in's own programs as a 'virtual' bank named bankName.
    static bool ImportInternalBank(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                   std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                   const juce::String& bankName, std::int32_t* programCount,
                                   Nelvo::SImportItemFindings* findings = nullptr);

    // The wrapped plug-in's current program as a preset named name (its program name when empty).
    static bool ImportInternalPreset(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                     std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                     const juce::String& name,
                                     Nelvo::SImportItemFindings* findings = nullptr);
    // ---- Rules of the bar's controls that need no bar object ------------------------------

    // The index that a Prev (previous) or Next button of a list of count entries steps to from
    // index, by step (cut to count - 1), both ends wrapping; -1 when there is nothing to step
    // to. An index outside the list logs an InternalError naming the control ("Preset" or
    // "Filter" with "Prev" or "Next") and gives -1.
    static std::int64_t CheckControlIndex(std::uint16_t instance, bool presetControl, std::int64_t index,
                                          std::int64_t count, bool previous, std::int64_t step);
    // The step of the preset buttons: 1, 5 with Ctrl, 10 with Ctrl and Shift.
    static std::int64_t PresetStepFor(const juce::ModifierKeys& modifiers);
    // The first step of the filter buttons: 1, 2 with Ctrl, 3 with Ctrl and Shift.
    static std::int64_t FilterStepFor(const juce::ModifierKeys& modifiers);

    // What releasing a mouse button over the preset display does: a left press shorter than
    // 700 ms opens the picker, a longer one or a right click opens the rename editor. Times in
    // milliseconds; a press time of 0 or less counts as short.
    enum class PresetLabelAction
    {
        Nothing,
        OpenPicker,
        Rename
    };
    static PresetLabelAction PresetLabelReleaseAction(bool left, bool right, std::int64_t pressTime,
                                                      std::int64_t releaseTime);

    // Tool-tip delay of the bar and the picker for an option that is on or off.
    static int TooltipDelayFor(bool on);
    // The picker's title-bar colour in and out of maintenance mode.
    static juce::Colour MaintenanceColourFor(bool on);
    // Which of the picker's choosers show colour bars for a colour-bar source.
    static ColorBarFlags ColorBarFlagsFor(std::int32_t source);

    // ---- Loading database presets into the wrapped plug-in --------------------------------

    // Reads the preset's stored data and sends it to the wrapped plug-in: a chunk as a program
    // chunk, parameter values one by one; then names the wrapped plug-in's current program and
    // tells its listeners that the program changed. Database failures are logged; data that does
    // not fit (or a chunk for a plug-in without program chunks, or no VST 2 plug-in) sets
    // *sizeFailure and sends nothing. A successful load logs nothing.
    static bool LoadPresetDataIntoVST(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                      std::int64_t presetId, const juce::String& name, bool* sizeFailure);

    // Loads row of the filtered list in database mode and makes it the current row and preset;
    // the current program's entry of internalPresets takes its name. A size failure is logged as
    // the test result 11 of "DbPreset " + (row + 1) + ": " + name. False otherwise, silently
    // outside database mode or the list.
    static bool LoadDbPresetRow(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                CPresetFilter& filter, const std::vector<Nelvo::CDbPreset>& dbPresets,
                                std::vector<Nelvo::CDbPreset>& internalPresets, std::uint64_t row);

    // Runs the filtered query into dbPresets and moves the current database row to the current
    // preset's new row (or clears it); in database mode the selection becomes that row alone. False, with the rows unchanged and an
    // InternalError logged, when the query fails; false silently when the database is closed.
    static bool RefreshDbPresetList(const SImportContext* context, CPresetFilter& filter,
                                    std::vector<Nelvo::CDbPreset>& dbPresets);
    // ---- The bar -----------------------------------------------------------------------------

    // What the processor keeps for the next bar: the log records seen and whether "!" blinked.
    struct SAttentionStore
    {
        std::int64_t& shownLogEntries;
        bool& errorBlinkState;
    };

    // editor: the owning editor (its screen centre places the picker). The borrowed objects belong
    // to the processor and outlive the bar. The presets file stays closed until the bar's owner
    // calls ReadCompatibilityMap and InitPresetsFile (with a wrapped plug-in).
    NelvoPilot(juce::Component* editor, std::uint16_t instanceId,
               std::unique_ptr<juce::AudioPluginInstance>& wrappedPlugin,
               const juce::PluginDescription* wrappedDescription, const SWrappedVSTInfo* wrappedInfo,
               CBuildInfo* buildInfo, FilesUsed* filesUsed, CSettings* settings, CPresetFilter* presetFilter,
               Nelvo::CLogData* logData, COptions* options, SAttentionStore attentionStore);
    ~NelvoPilot() override;

    // The presets database of the picker window and the import dialog (closed until opened).
    Nelvo::NelvoDb& GetDb() override { return *db; }

    // What the picker window reaches of the bar (IPresetPickerBar).
    std::uint16_t GetInstance() const override { return instanceId; }
    Nelvo::CDbTagGroupContainer& GetTagGroups() override { return *tagGroups; }
    Nelvo::CDbTagContainer& GetTags() override { return *tags; }
    Nelvo::CDbBankContainer& GetBanks() override { return *banks; }
    Nelvo::CDbAuthorContainer& GetAuthors() override { return *authors; }
    std::vector<Nelvo::SRating>& GetRatings() override { return ratings; }
    Nelvo::RatingImages& GetRatingImages() override { return ratingImages; }
    std::vector<Nelvo::CDbPreset>& GetInternalPresets() override { return internalPresets; }
    std::vector<Nelvo::CDbPreset>& GetDbPresets() override { return dbPresets; }
    std::map<long long, long long>& GetPresetColorItems() override { return presetColorItems; }
    std::map<long long, juce::Colour>& GetItemColors() override { return itemColors; }
    CPresetFilter& GetPresetFilter() override { return *presetFilter; }
    COptions& GetOptions() override { return *options; }
    CSettings* GetSettings() override { return settings; }
    Nelvo::CLogComponent* GetLogComponent() override { return logComponent.get(); }
    juce::ApplicationCommandManager& GetCommandManager() override { return commandManager; }
    int GetWrappedProgramCount() const override;
    int GetTooltipDelay(bool on) const override { return TooltipDelayFor(on); }
    juce::Colour GetMaintenanceColour(bool on) const override { return MaintenanceColourFor(on); }
    ColorBarFlags GetColorBarFlags(std::int32_t source) const override { return ColorBarFlagsFor(source); }
    std::unique_ptr<juce::Component> MakeOptionsPanel(const std::vector<std::uint8_t>& ids) override;
    void FillColorBarsChoice() override;

    // ---- The presets file --------------------------------------------------------------------

    // The IDs whose bank and preset files are accepted: the wrapped plug-in's own, then those of
    // its compatibility file. Nothing without a wrapped plug-in.
    void ReadCompatibilityMap();
    // Opens (creating, upgrading or setting aside a file as needed) and fills the presets file,
    // then the program list, the preset list, the mode and the filter display. A file that cannot
    // be opened leaves the bar in internal-bank mode. Nothing without a wrapped plug-in.
    void InitPresetsFile();
    // Opens the presets file for the wrapped plug-in; true when it is open at the current version.
    // The opening runs on a thread of its own (PresetsFileOpening): the first call starts it and
    // returns with underWay, and a later call takes over the connection once it has ended. While
    // another instance is opening the file the bar tries again, however long that takes. The bar
    // works with the plug-in's programs meanwhile.
    bool OpenPresetsFile(PresetsFileOpener::SOutcome& outcome, bool& underWay);
    // After the presets file was opened and filled at schema version: the ratings list, the
    // containers, the colour maps and the filtered preset list.
    void PresetsFileOpened(std::int64_t schemaVersion);
    // The program list (rebuilt when asked or empty) and the program displays. Without rebuild the
    // current program becomes the current internal row. With a wrapped plug-in only.
    void FillInternalPresets(bool rebuild);
    // The dialog that renames the current user's display name.
    void ShowDisplayNameDialog();
    // After that dialog closed: for OK the edited display name is stored and shown.
    void UpdateDisplayNameOfCurrentUser(std::uint8_t result, Qyb_JuceEx::DialogEx* dialog);

    // ---- Bank and preset files and import jobs -----------------------------------------------

    // Starts a job of files (full paths) or of one marker of FileChooserRequest in the import
    // dialog. jobKind 0: started by the bar, 1: by the picker. quick starts the import of the
    // current program at once when the program has a name.
    // False, with nothing changed, while a job runs.
    bool StartImportJob(const juce::StringArray& files, juce::Component* centreOn, bool loadOnly,
                        std::uint8_t jobKind, const juce::String& name, bool quick) override;
    // A load or import job runs (from its start until its end has been handled), whoever started it.
    bool IsImportJobRunning() const override;
    // Opens the file chooser without blocking; the bar stays disabled until its result is handled.
    void ShowFileChooser(const FileChooserRequest& request, const juce::File& startFile);
    // The chooser's result (no files: the user chose nothing), on the message thread after the
    // chooser returned: handled, then the bar takes the keyboard focus.
    void OnFileChooserFinished(const FileChooserRequest& request, const juce::Array<juce::File>& files);
    // Starts the load or import job of the chosen files, or saves to the first (with its extension;
    // when that file exists, only after the user agreed to replace it). False
    // when nothing was started, saved or asked (the bar is enabled again, unless a job runs).
    bool HandleFileChooserResult(const FileChooserRequest& request, const juce::Array<juce::File>& files);
    // The question whether to replace an existing file, while it is open.
    juce::Component::SafePointer<juce::AlertWindow> overwriteQuestion;
    // Saves the wrapped plug-in's bank or current program to path.
    bool SaveBankOrPresetFile(const juce::String& path, bool bank);
    // The wrapped plug-in's current program name, into the program list and onto the preset display.
    void ShowCurrentProgramName();
    void SaveBankAs();
    void SavePresetAs();

    // What the import dialog reaches of the bar, and one job item with the bar's state (message
    // thread).
    std::uint16_t getImportInstance() const override { return instanceId; }
    Nelvo::CDbTagContainer* getImportTags() override { return tags.get(); }
    Nelvo::CDbAuthorContainer* getImportAuthors() override { return authors.get(); }
    juce::String getWrappedName() const override;
    juce::Component* getJobDialogCentre() override { return editor; }
    bool hasWrappedPlugin() const override { return wrappedPlugin != nullptr; }
    bool ImportOrLoadBankFile(std::int32_t authorId, bool autoAssign, std::int32_t typeId, bool loadOnly,
                              const juce::String& path, std::int32_t* programCount,
                              Nelvo::SImportItemFindings* findings) override;
    bool ImportOrLoadPresetFile(std::int32_t authorId, bool autoAssign, std::int32_t typeId, bool loadOnly,
                                const juce::String& path, Nelvo::SImportItemFindings* findings) override;
    bool ImportInternalBank(std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                            const juce::String& bankName, std::int32_t* programCount,
                            Nelvo::SImportItemFindings* findings) override;
    bool ImportInternalPreset(std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                              const juce::String& name, Nelvo::SImportItemFindings* findings) override;
    // Puts back the bank (and current program) that an import of bank files set aside.
    void RestoreWrappedBank() override;

    // ---- Menus -------------------------------------------------------------------------------

    // The bank, preset and reveal menus of the manager's commands (the options panel and the
    // picker reuse the reveal menu).
    static juce::PopupMenu CreateBankMenu(juce::ApplicationCommandManager& manager);
    static juce::PopupMenu CreatePresetMenu(juce::ApplicationCommandManager& manager);
    static juce::PopupMenu CreateRevealMenu(juce::ApplicationCommandManager& manager);
    // The menus of the FILTER_MENU, PRESET_MENU and GENERAL_MENU buttons, shown at the button.
    void ShowBankMenu();
    void ShowPresetMenu();
    void ShowGeneralMenu();
    juce::PopupMenu CreateGeneralMenu();

    // Applies the layout's styles to the bar and its controls, adds the visible controls and, with
    // a wrapped plug-in, attaches their tool tips and actions.
    void BuildGUI();
    // The layout the controls take their styles from.
    CGuiLayout& GetLayout() { return *guiLayout; }
    // After the editor's automatic layout: bounds and colours of the bar and its controls (texts,
    // fonts, gaps and borders stay as BuildGUI set them).
    void ApplyGUILayout();
    // Skin images beside the layout file: base + group + name + extension, else base + name +
    // extension; nothing when neither file gives an image. With an allowance, the image takes its
    // share of the whole skin's room, and an image refused for its size or its scans is logged.
    static juce::String SkinBasePath(const juce::String& layoutFile);
    static void LoadButtonImages(CImageButtonEx& button, const juce::String& base, const juce::String& group,
                                 const juce::String& name, const juce::String& extension,
                                 SkinAllowance* allowance = nullptr);
    static void LoadLabelImage(CImageLabelEx& label, const juce::String& base, const juce::String& group,
                               const juce::String& name, const juce::String& extension,
                               SkinAllowance* allowance = nullptr);
    // Bounds and label and text-editor colours of a control.
    static void ApplyComponentStyle(juce::Component& component, const CControlStyle& style);
    // The image button of a control type; null for the labels, the bar and DEFAULTS.
    CImageButtonEx* ButtonOfType(int type);

    // ---- Options and information ---------------------------------------------------------------

    // The bar's options panel (tool tips on the bar, info tips, counters, colour bars), made on
    // the first call and kept until the bar goes.
    Nelvo::COptionsComponent* GetOptionsComponent();
    // Opens a new information dialog window on tab (0 Options, 1 Details, 2 Legal, 3 About); the
    // tabs and pages are made on the first call and shared by every window.
    void ShowInfoOptionsEtcDialog(std::uint8_t tab);
    // What the information pages and the preset picker show of the plug-ins and the presets file.
    SAboutInfo InformationBlock() const;
    // Closes the information dialog windows that are still open (before their pages go).
    void CloseInfoDialogs();

    // The processor's program change, from any thread (the host's): shown on the message thread.
    // Callers keep the bar alive during the call.
    void PostProgramChange(int program);

    void mouseUp(const juce::MouseEvent& event) override;
    void componentVisibilityChanged(juce::Component& component) override;
    void optionChanged(std::uint8_t code) override;
    void OpenPresetPicker(bool fromPresetLabel);
    // Opens the rename field of the preset name, the one way for every gesture and command: the
    // field alone, without its own Cut/Copy/Paste menu, which a right click would open beside it
    // and which would take the typing. It keeps the keyboard within the bar while it is open; like
    // every loss of the keyboard, a click elsewhere ends it and drops the text.
    void OpenRenameField();
    void globalFocusChanged(juce::Component* focused) override;
    std::int64_t CheckControlIndex(bool presetControl, std::int64_t index, std::int64_t count, bool previous,
                                   std::int64_t step) const;

    // Presets and programs.
    bool LoadDbPresetIntoVST(std::uint64_t row) override;
    bool LoadPresetDataIntoVST(std::int64_t presetId, const juce::String& name, bool* sizeFailure);
    void RefreshDbPresets(bool refreshColorBars) override;
    void SelectNextOrPreviousPreset(bool previous);
    void ApplyBankMode() override;
    // Makes program index the wrapped plug-in's current program and shows it on the bar.
    void SelectInternalProgram(std::int64_t index) override;
    bool RenameCurrentProgram(juce::String* newName);
    void RepaintPresetRowsInPicker(const std::set<long long>& presetIds) override;
    void ShowCurrentPresetName() override;

    // Filters and colour bars.
    bool UpdateFilterType() override;
    bool UpdateFilterText();
    // A filter list was filled again, or a row of it added, removed or changed (a rename in the
    // picker, an import): the chosen authors and banks keep their rows by ID and the caption
    // shows the rows' names as they are now.
    void ListFilled(const std::string& typeName, const std::set<long long>& ids) override;
    void ItemAddedToList(const Nelvo::IDbContainerSimpleListener::Item& item,
                         const std::set<long long>& ids) override;
    void ItemRemovedFromList(const Nelvo::IDbContainerSimpleListener::Item& item,
                             const std::set<long long>& ids) override;
    void ItemModifiedInList(const Nelvo::IDbContainerSimpleListener::Item& item,
                            const Nelvo::IDbContainerSimpleListener::Item& previousItem,
                            std::uint64_t index) override;
    void FilterListChanged(const std::string& typeName);
    void UpdateFilterButtonsForTags() override;
    void UpdateFilterButtonsForRatings() override;
    void UpdateFilterButtonsForAuthors() override;
    // The ratings' preset counts anew, in the picker's ratings list too when there is a picker.
    void UpdateRatingCounts() override;
    void SelectNextOrPreviousFilterItem(bool previous);
    bool GetFilterTagGroups(std::vector<Nelvo::CDbTagGroup>& tagGroups);
    bool UpdateTagsForFilterTagGroups() override;
    void UpdateColorBarPresets() override;
    bool UpdateColorBarPresetsForTagGroup(std::int64_t tagGroupId) override;
    void FillItemColorMap();
    void SetItemColor(std::int64_t itemId, const std::optional<juce::Colour>& colour) override;

    // Log listener: any thread, with the logger registry locked.
    void logEntryAdded(const SLogEntry& entry) override;
    // Import listener.
    void importFinished(Nelvo::ImportBanksAndPresetsComponent* component,
                        const Nelvo::SImportResult& result) override;

    // Commands: the table of PilotCommands; perform is false for an id outside it.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID command, juce::ApplicationCommandInfo& result) override;
    bool perform(const InvocationInfo& info) override;

    bool IsAttentionBlinking() const { return attentionTimer.getTimerInterval() > 0; }

    // Blinks the error indicator.
    class CGrabAttentionOnGeneralInfoTimer : public juce::Timer
    {
    public:
        explicit CGrabAttentionOnGeneralInfoTimer(NelvoPilot* owner) : bar(owner) {}
        ~CGrabAttentionOnGeneralInfoTimer() override { stopTimer(); }
        void timerCallback() override;

    private:
        NelvoPilot* const bar;
    };

    // Tries InitPresetsFile again while the presets file is being opened on its thread, or while
    // another instance is opening it.
    class COpeningRetryTimer : public juce::Timer
    {
    public:
        explicit COpeningRetryTimer(NelvoPilot* owner) : bar(owner) {}
        ~COpeningRetryTimer() override { stopTimer(); }
        void timerCallback() override;

        // The mode the bar had when it began to wait.
        std::uint8_t modeBefore = 0;
        // Whether the bar said that it waits for another instance's opening.
        bool toldOtherOpening = false;

    private:
        NelvoPilot* const bar;
    };

    // ---- State (the picker window and the import dialog reach it through their interfaces) ----

    CGrabAttentionOnGeneralInfoTimer attentionTimer{this};
    COpeningRetryTimer openingRetry{this};
    // The opening of the presets file on its own thread, and how often the bar asks for its end.
    PresetsFileOpening presetsFileOpening;
    static constexpr int openingRetryMs = 50;
    BankSnapshot wrappedBankCopy;
    const std::uint16_t instanceId;
    CBuildInfo* const buildInfo;
    FilesUsed* const filesUsed;
    CSettings* const settings;
    CPresetFilter* const presetFilter;
    std::unique_ptr<juce::AudioPluginInstance>& wrappedPlugin;
    juce::Component* wrappedEditor = nullptr;
    const juce::PluginDescription* const wrappedDescription;
    const SWrappedVSTInfo* const wrappedInfo;
    juce::PluginDescription ownDescription;
    std::uint8_t filterType = 0;

    CImageButtonEx filterMenuButton{{}, {}};
    CImageButtonEx filterInfoButton{{}, {}};
    CImageLabelEx filterDisplay{{}, {}, {}};
    CImageButtonEx filterPrevButton{{}, {}};
    CImageButtonEx filterNextButton{{}, {}};
    CImageButtonEx presetMenuButton{{}, {}};
    CImageButtonEx presetInfoButton{{}, {}};
    CImageLabelEx presetDisplay{{}, {}, {}};
    CImageButtonEx presetPrevButton{{}, {}};
    CImageButtonEx presetNextButton{{}, {}};
    CImageButtonEx generalMenuButton{{}, {}};
    CImageButtonEx generalInfoButton{{}, {}};

    std::unique_ptr<CGuiLayout> guiLayout;
    COptions* const options;
    juce::TooltipWindow tooltipWindow;
    std::unique_ptr<Nelvo::ImportBanksAndPresetsComponent> importComponent;
    std::uint8_t importJobKind = 0;
    Nelvo::SharedLookAndFeel lookAndFeel; // the library's one, JUCE's default while a holder lives
    juce::Component* const editor;
    std::unique_ptr<Nelvo::CLogComponent> logComponent;
    std::vector<Nelvo::CDbPreset> internalPresets;
    std::vector<Nelvo::CDbPreset> dbPresets;
    std::vector<Nelvo::SRating> ratings;
    std::unique_ptr<Nelvo::NelvoDb> db;
    std::unique_ptr<SImportContext> importContext;
    std::unique_ptr<Nelvo::CDbTagGroupContainer> tagGroups;
    std::unique_ptr<Nelvo::CDbTagContainer> tags;
    std::unique_ptr<Nelvo::CDbBankContainer> banks;
    std::unique_ptr<Nelvo::CDbAuthorContainer> authors;
    std::map<long long, long long> presetColorItems;
    std::map<long long, juce::Colour> itemColors;
    struct SColorBarMaps
    {
        std::map<long long, long long>* presetColorItems;
        std::map<long long, juce::Colour>* itemColors;
    } colorBarMaps{&presetColorItems, &itemColors};
    std::unique_ptr<FileChooserWindow> fileChooser;
    std::unique_ptr<PresetPicker> presetPicker;
    juce::ApplicationCommandManager commandManager;
    Nelvo::RatingImages ratingImages;
    std::int64_t dbVersion = 0;
    std::vector<std::int32_t> acceptedUIDs;
    std::unique_ptr<Nelvo::COptionsComponent> optionsComponent;
    std::unique_ptr<Nelvo::WrappedVSTComponent> detailsPage;
    std::unique_ptr<Nelvo::LegalComponent> legalPage;
    std::unique_ptr<Nelvo::AboutComponent> aboutPage;
    std::unique_ptr<Nelvo::TabbedComponentEx> infoTabs; // holds the pages above, owns none
    std::vector<juce::Component::SafePointer<juce::Component>> infoDialogs;

private:
    // Hands "an Error was logged" from the logging thread to the message thread.
    class CAttentionRequest : public juce::AsyncUpdater
    {
    public:
        explicit CAttentionRequest(NelvoPilot& owner) : bar(owner) {}
        ~CAttentionRequest() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override;

    private:
        NelvoPilot& bar;
    };

    bool IsPickerVisible() const;
    // Saves to path (the chooser's file, with its extension), remembers its folder and enables the bar.
    bool SaveChosenFile(const juce::String& path, bool bank);
    // Asks whether the existing file path may be replaced; saves on Overwrite.
    void AskBeforeReplacing(const juce::String& path, bool bank);
    // Stores folder, relative to the settings' default folder, under the last bank or preset
    // folder key.
    void StoreLastFolder(const juce::String& folder, bool bank);
    void ShowMenu(juce::PopupMenu menu, juce::Component& button);
    void StartBlinking();
    void SetText(CImageButtonEx& button, const juce::String& text);
    void SetDisplayText(CImageLabelEx& label, const juce::String& text);
    void ShowProgramNumber(int program);
    void ApplyButtonStyle(CImageButtonEx& button, const CControlStyle& style);
    void ApplyLabelStyle(CImageLabelEx& label, const CControlStyle& style);
    // Enables the filter buttons for one kind when exactly one row of it is selected.
    void UpdateFilterButtonsFor(std::uint8_t type, const CPresetFilter::Rows& rows,
                                const std::vector<long long>& counts);

    Nelvo::CLogData* const logData;
    SAttentionStore attentionStore;
    std::atomic<bool> attentionRequested{false};
    std::atomic<bool> pickerShowing{false};
    CAttentionRequest attentionRequest{*this};
    const juce::Component::SafePointer<NelvoPilot> self{this};

    // Each import job item, called without a wrapped plug-in, logs an InternalError and fails.
    static bool ReportNoWrappedPlugin(const SImportContext* context, const char* function,
                                      const char* sourcePath, int line);
    // Logs the Error message of an import whose transaction failed with error; returns false.
    // With findings given, a failure because another connection held the presets file is not
    // logged but handed to the caller (findings->fileBusy, busyFailure), who runs the item again
    // later: the host's GUI thread never waits out another instance's long write.
    static bool ReportTransactionFailure(const SImportContext* context, const std::string& message,
                                         const DbError& error, Nelvo::SImportItemFindings* findings);
};
