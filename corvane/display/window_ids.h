#pragma once
// The numbers of the main window's menu items and controls. The window states dim and undim
// them by number; the window keeps a widget or an action for each.
//
// A new menu item or control gets a name here and a line in the window's panel tables
// (corvane/ui/main_window_panel.cpp).
namespace corvane::display {

// Menu bar 1. A menu's number names the menu itself: dimming it dims the whole menu.
enum class MenuItem : int {
    FileMenu = 1,
    FileOpen = 2,
    FileSaveAll = 3,
    FileSave = 4,
    FilePrint = 5,
    Quit = 6,
    ViewMenu = 7,
    RecorderMenu = 8,
    SystemInfo = 9,
    SetClock = 10,
    Connect = 11,
    StartAcquisition = 12,
    StopAcquisition = 13,
    RecordingList = 14,
    FormatMemory = 15,
    AddressSettings = 16,
    RecorderSettings = 17,
    InstrumentNumber = 18,
    RealTime = 19,
    GroupSettings = 20,
    AnalysisMenu = 21,
    AcquisitionMenu = 24,
    EvaluationMenu = 27,
    ToolsMenu = 28,
    HelpMenu = 30,
    ExportAll = 32,
    XZoomUp = 40,
    XZoomDown = 41,
    YZoomUp = 42,
    YZoomDown = 43,
    BandZoom = 44,
    Drag = 45,
    Restore = 46,
    DoubleCursors = 47,
    ZoomUp = 48,
    ZoomDown = 49,
    TileWindows = 50,
    AmplitudeSpectrum = 51,
    PowerSpectrum = 52,
    Integration = 53,
    Differentiation = 54,
    VectorSynthesis = 55,
    EvaluationReport = 56,
    BlastAssessment = 57,
    VelocityPrediction = 58,
    NoiseAssessment = 59,
    BlastwaveAssessment = 60,
    ChangeAddress = 61,
    RestoreAddress = 62,
    Instructions = 63,
    HelpFile = 64,
    Contents = 65,
    Association = 66,
    About = 67,
    SearchRecorders = 68,  // the discovery of announcing recorders
};

// Controls of the main panel.
enum class Control : int {
    Tabs = 2,
    ChannelBoxZ = 3,
    ChannelBoxX = 4,
    ChannelBoxY = 5,
    GraphZ = 6,
    GraphY = 7,
    GraphX = 8,
    SaveButton = 9,
    PrintButton = 10,
    StartStopButton = 12,
    SettingsButton = 13,
    FilterButton = 15,
    RestoreDisplayButton = 16,
    OverlaySwitch = 19,
    DownloadProgress = 23,  // the recording being downloaded
    FileProgress = 24,      // the recordings of an export
    TimeScrollBar = 25,
    AutoWindowTool = 27,
    DoubleCursorTool = 28,
    DragTool = 29,
    RestoreTool = 30,
    BandZoomTool = 31,
    YZoomDownTool = 32,
    YZoomUpTool = 33,
    XZoomDownTool = 34,
    XZoomUpTool = 35,
    ScaleZ = 36,  // .txt scale factor of channel 2
    ScaleY = 37,  // channel 1
    ScaleX = 38,  // channel 0
    FileNameLabel = 43,
    InstrumentNumberLabel = 44,
    AmplitudeReadout = 45,
    TimeReadout = 46,
    ChannelReadout = 47,
    InstrumentNameLabel = 48,
    ModeLabel = 50,
    FeatureLabelY = 51,
    FeatureLabelX = 52,
    FeatureLabelZ = 55,
};

// The pages of the tab control and the controls on them.
enum class TabPage : int { SystemInfo = 0, RecorderFiles = 1, SystemInfoMore = 2, Features = 3 };
enum class PageControl : int {
    Text = 2,  // the text box of every page
    List = 3,  // the device list (page 0) or the recording list (page 1)
    Tree = 4,  // the recording tree (page 1)
};

}  // namespace corvane::display
