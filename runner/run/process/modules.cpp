// The module table. A row's set-up installs what its module offers the modules below it; the
// adapters here turn a higher module's tables into the hook shapes the lower ones declared.
#include "runner/run/process/modules.h"

#include <cstring>

#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_group.h"
#include "runner/audio/audio_hardware.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/gfx/gl/context_resources.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/builtins/builtin_variables.h"
#include "runner/builtins/dialog_builtins.h"
#include "runner/builtins/json_builtins.h"
#include "runner/builtins/json_mapping.h"
#include "runner/builtins/json_object.h"
#include "runner/builtins/input_sink.h"
#include "runner/builtins/interp_variables.h"
#include "runner/builtins/variable_list.h"
#include "runner/builtins/math_builtins.h"
#include "runner/core/checksum.h"
#include "runner/core/code_call_entry.h"
#include "runner/core/constants.h"
#include "runner/core/debug_tag.h"
#include "runner/core/error_window.h"
#include "runner/core/function_table.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_container.h"
#include "runner/core/timing.h"
#include "runner/core/variable_names.h"
#include "runner/core/value_pool.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/buffer_vertex.h"
#include "runner/data/ds_handles.h"
#include "runner/data/buffer_async.h"
#include "runner/data/ds_native.h"
#include "runner/data/ds_secure.h"
#include "runner/data/gc_proxy.h"
#include "runner/data/whole_file.h"
#include "runner/data/file_builtins.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/draw/background.h"
#include "runner/draw/font.h"
#include "runner/draw/sprite_hooks.h"
#include "runner/draw/text.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/gfx_chunks.h"
#include "runner/gfx/graphics_perf.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/texture_table.h"
#include "runner/layer/camera_manager.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_variables.h"
#include "runner/instance/object.h"
#include "runner/instance/object_lists.h"
#include "runner/instance/passes.h"
#include "runner/instance/path_table.h"
#include "runner/instance/room_instances.h"
#include "runner/instance/run_state.h"
#include "runner/instance/timeline.h"
#include "runner/net/async_events.h"
#include "runner/net/buffer_async_requests.h"
#include "runner/net/net_events.h"
#include "runner/net/http_builtins.h"
#include "runner/net/http_requests.h"
#include "runner/net/net_table.h"
#include "runner/net/platform_services.h"
#include "runner/net/steam.h"
#include "runner/physics/physics_hooks.h"
#include "runner/physics/physics_instance.h"
#include "runner/physics/physics_variables.h"
#include "runner/platform/gamepad.h"
#include "runner/platform/gamepad_backend.h"
#include "runner/platform/error_window_shell.h"
#include "runner/platform/gestures.h"
#include "runner/platform/input.h"
#include "runner/platform/virtual_keys.h"
#include "runner/platform/main_window.h"
#include "runner/platform/shell.h"
#include "runner/run/rooms/camera_wiring.h"
#include "runner/run/debugger/debug_expression.h"
#include "runner/run/debugger/debug_link.h"
#include "runner/run/wiring/draw_wiring.h"
#include "runner/run/process/game_abort.h"
#include "runner/run/rooms/particle_wiring.h"
#include "runner/layer/particle_systems.h"
#include "runner/layer/window_views.h"
#include "runner/run/game_file/command_line.h"
#include "runner/run/wiring/layer_wiring.h"
#include "runner/run/game_file/game_data.h"
#include "runner/run/loading/load_game.h"
#include "runner/run/rooms/main_loop.h"
#include "runner/run/process/message_window.h"
#include "runner/run/game_file/platform_setup.h"
#include "runner/run/game_file/rom_disk.h"
#include "runner/run/rooms/room_draw.h"
#include "runner/run/wiring/skeleton_wiring.h"
#include "runner/vm/native_calls.h"
#include "runner/vm/extension.h"
#include "runner/vm/extension_main.h"
#include "runner/run/wiring/runner_interface.h"
#include "runner/data/sandbox.h"
#include "runner/platform/paths.h"
#include "runner/net/async_events.h"
#include "runner/run/game_file/language.h"
#include "runner/run/game_file/options.h"
#include "runner/run/functions/resource_lookup.h"
#include "runner/run/rooms/room_fill_least.h"
#include "runner/run/rooms/room_life.h"
#include "runner/run/game_file/room_order.h"
#include "runner/run/rooms/room_rows.h"
#include "runner/run/debugger/debug_info.h"
#include "runner/builtins/misc_builtins.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_table.h"
#include "runner/run/game_file/run_console.h"
#include "runner/run/game_file/scripts.h"
#include "runner/run/functions/motion_grid.h"
#include "runner/run/process/startup.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_exceptions.h"
#include "runner/script/js_hooks.h"
#include "runner/script/js_setup.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/interp/vm_exec.h"
#include "runner/builtins/dialog_queue.h"
#include "runner/run/rooms/effect_wiring.h"
#include "runner/run/wiring/overlay_wiring.h"
#include "runner/run/wiring/profiler_wiring.h"
#include "runner/run/functions/sequence_rooms.h"

namespace {

// ---- adapters: a higher module's tables in the shapes the lower ones declared ----

int BuiltinVariableCount() { return builtin_numb; }
void BuiltinVariable(int i, const char** name, JSBuiltinVarFn* getter, JSBuiltinVarFn* setter)
{
    const RVariableRoutine& row = builtin_variables[i];
    *name = row.name;
    *getter = row.f_get_routine;
    *setter = row.f_set_routine;
}
int ConstantCount() { return const_numb; }
void Constant(int i, const char** name, RValue* value)
{
    *name = const_names[i];
    *value = const_values[i];
}

int InstanceId(VXObjectBase* obj) { return static_cast<CInstance*>(obj)->i_id; }

int ObjectCount() { return g_ObjectNumber; }
const char* ObjectNameOrNull(int i) { return Object_Exists(i) ? Object_Name(i) : nullptr; }
const char* PathNameOrNull(int i) { return Path_Exists(i) ? Path_Name(i) : nullptr; }
const char* ScriptNameOrNull(int i) { return Script_Exists(i) ? Script_Name(i) : nullptr; }
const char* RoomNameOrNull(int i) { return Room_Exists(i) ? Room_Name(i) : nullptr; }
const char* SpriteNameOrNull(int i) { return Sprite_Exists(i) ? Sprite_Name(i) : nullptr; }
const char* SoundNameOrNull(int i) { return Audio_GetSound(i) ? Audio_Name(i) : nullptr; }
const char* BackgroundNameOrNull(int i) { return Background_Exists(i) ? Background_Name(i) : nullptr; }
const char* FontNameOrNull(int i) { return Font_Exists(i) ? Font_Name(i) : nullptr; }
int ShaderCount() { return g_ShaderTotal; }
const char* ShaderNameOrNull(int i)
{
    const Shader* s = GetShader(i);
    return s ? s->name : nullptr;
}

// The error path ends the game the way game_end does: through the pending room change.
void EndGameFromError() { New_Room = -100; }

// ---- the rows' set-ups and finalisers ----

void MemoryInit()
{
    MemoryManager::Init();
    g_MMErrorHandler = MMErrorHandler;
    RomDisk::Init(g_RomDiskTable, g_RomDiskTableSize);
    Run_DebugOutput("MemoryManager allocated: %d\n", int(MemoryManager::m_Total));
}
void MemoryFinish() { g_MMErrorHandler = nullptr; }

// Last to go: what is still reachable is freed by one full collection once the roots are gone.
// The game is over by then and the other modules are finished, so no dispose method runs.
void CollectorFinish()
{
    g_ShouldDispose = false;
    FreeAllObjects();
    DoFullGC();
    ResetGC();
    EndGCThread();
    VXObjectBase::FreeAll();
    g_ShouldDispose = true;
}

void BuiltinVariablesInit()
{
    INITIALIZE_Variable_BuiltIn();
    g_JSBuiltinTables.variableCount = BuiltinVariableCount;
    g_JSBuiltinTables.variable = BuiltinVariable;
    Variable_Global_Init();
    g_pfnVariableErrorsOption = [] { return option_variableerrors; };
}

void BuiltinVariablesFinish()
{
    FINALIZE_Variable_Main();
    Variable_Global_Free();
    g_pfnVariableErrorsOption = nullptr;
}

void ConstantsInit()
{
    g_pfnConstantsNewGeneration = [] { return g_isPelk; };
    INITIALIZE_Code_Constant();
    g_JSBuiltinTables.constantCount = ConstantCount;
    g_JSBuiltinTables.constant = Constant;
}

void InstancesInit()
{
    Instance_InstallHooks();
    Passes_InstallInputHooks();
    g_pfnJSInstanceId = InstanceId;
}

void ObjectsInit() { JS_RegisterResourceTable(JS_RES_OBJECT, {ObjectCount, ObjectNameOrNull}); }
void ObjectsFinish()
{
    FINALIZE_Object_Lists();
    FINALIZE_Object_Main();
    FINALIZE_Object_Class();
}

void PathsInit()
{
    INITIALIZE_Path();
    JS_RegisterResourceTable(JS_RES_PATH, {Path_Number, PathNameOrNull});
}

// The output device and its context come up with the runner; -noaudio leaves them closed.
constexpr int kAudioGroupLoadEvent = 72;

void PostGroupLoaded(int group)
{
    int map = CreateDsMap(2, "type", 0.0, "audiogroup_load", "group_id", double(group), nullptr);
    CreateAsynEventWithDSMap(map, kAudioGroupLoadEvent);
}

bool AudioBundlePath(const char* name, char* out, int size)
{
    return LoadSave::ExistingBundleFileName(out, size, name);
}

void SetOverlayFlags(uint32_t flags) { GraphicsPerf::ms_DisplayFlags = flags; }

bool AudioSavePath(const char* name, char* out, int size) { return LoadSave::ExistingSaveFileName(out, size, name); }

bool AudioScriptBuffer(int id, uint8_t** data, int* usedSize, int* format)
{
    IBuffer* b = GetIBuffer(id);
    if (b == nullptr) return false;
    *data = b->data;
    *usedSize = b->usedSize;
    *format = b->format;
    return true;
}

bool AudioScriptBufferInUse(int id, int delta, int* before)
{
    IBuffer* b = GetIBuffer(id);
    if (b == nullptr) return false;
    *before = b->inUseCount;
    b->inUseCount += delta;
    return true;
}

void AudioSetBufferUsedSize(int id, int used)
{
    if (IBuffer* b = GetIBuffer(id)) b->usedSize = used < b->size ? used : b->size;
}

double AudioGameSpeed() { return g_isPelk ? g_GameTimer.GetFPS() : double(g_pfnRoomSpeed()); }

// Ending the game stops every voice at once.
void StopAllAudioAtEnd() { Audio_StopAll(true); }

void AudioInit()
{
    g_fNoAudio = !g_bAudioOn;
    g_AudioHooks.readBundleFile = LoadSave::ReadBundleFile;
    g_AudioHooks.groupLoaded = PostGroupLoaded;
    g_AudioHooks.bundlePath = AudioBundlePath;
    g_AudioHooks.savePath = AudioSavePath;
    g_AudioHooks.scriptBuffer = AudioScriptBuffer;
    g_AudioHooks.scriptBufferInUse = AudioScriptBufferInUse;
    g_AudioHooks.createBuffer = CreateBuffer;
    g_AudioHooks.setBufferUsedSize = AudioSetBufferUsedSize;
    g_AudioHooks.asyncEventWithMapAndBuffer = CreateAsynEventWithDSMapAndBuffer;
    g_AudioHooks.gameSpeed = AudioGameSpeed;
    g_AudioHooks.mapCreate = dsMapCreate;
    g_AudioHooks.mapAddReal = dsMapAddDouble;
    g_AudioHooks.mapAddString = dsMapAddString;
    g_AudioHooks.setOverlayFlags = SetOverlayFlags;
    g_AudioHooks.asyncEventWithMap = CreateAsynEventWithDSMap;
    g_RoomLife.stopAllAudio = StopAllAudioAtEnd;
    g_pSoundHardware = new SoundHardware();
    g_pSoundHardware->Init();
    JS_RegisterResourceTable(JS_RES_SOUND, {Audio_Number, SoundNameOrNull});
}
void AudioFinish()
{
    if (g_pSoundHardware == nullptr) return;
    g_pSoundHardware->Quit();
    // With audio off the hardware never came up, yet the sound chunks were still read.
    if (g_fNoAudio) Audio_Quit();
    delete g_pSoundHardware;
    g_pSoundHardware = nullptr;
}

// The socket table starts empty; "-networkdebug" dumps every message. At the end every socket and
// server closes before the requests that still hold their events go.
void NetworkingInit()
{
    InitNetworking();
    g_DebugNetworkOutput = g_bNetworkDebug;
}
void NetworkingFinish()
{
    QuitNetworking();
    HTTP_FreeAll();
}

// Sprite files come from the save area first, then from the game's own files.
bool SpriteFileExists(const char* name) { return LoadSave::SaveFileExists(name) || LoadSave::BundleFileExists(name); }
uint8_t* ReadSpriteFile(const char* name, int* length)
{
    if (LoadSave::SaveFileExists(name)) return LoadSave::ReadSaveFile(name, length);
    if (LoadSave::BundleFileExists(name)) return LoadSave::ReadBundleFile(name, length);
    return nullptr;
}

// A sprite whose frames changed: the instances showing it (or masked by it) get new boxes.
void MarkInstancesAsDirty(int sprite)
{
    if (!g_pRunInstances) return;
    for (CInstance* inst = g_pRunInstances->m_Active.head; inst; inst = inst->i_activenext)
        if (inst->i_spriteindex == sprite || inst->i_maskindex == sprite) {
            inst->i_flags |= INSTF_BBOX_DIRTY;
            CollisionMarkDirty(inst);
        }
}

bool SpritesNewGeneration() { return g_isPelk; }
double SpritesMathEpsilon() { return g_KVLMathEpsilon; }

void SpritesInit()
{
    JS_RegisterResourceTable(JS_RES_SPRITE, {Sprite_Number, SpriteNameOrNull});
    g_SpriteHooks.readFile = ReadSpriteFile;
    g_SpriteHooks.fileExists = SpriteFileExists;
    g_SpriteHooks.markInstancesDirty = MarkInstancesAsDirty;
    g_SpriteHooks.newGeneration = SpritesNewGeneration;
    g_SpriteHooks.mathEpsilon = SpritesMathEpsilon;
    SkeletonWiring_Install();
}

// Rooms stretch their background slots to the size of the background they show.
bool BackgroundSize(int index, int* width, int* height)
{
    const CBackground* b = Background_Data(index);
    if (!b) return false;
    *width = b->GetWidth(), *height = b->GetHeight();
    return true;
}

void BackgroundsInit()
{
    g_pfnBackgroundSize = BackgroundSize;
    JS_RegisterResourceTable(JS_RES_BACKGROUND, {Background_Number, BackgroundNameOrNull});
}
// The overlay's font from the ROM disk, for games of the older generation.
bool DebugFontFromRomDisk(Texture** texture, const uint8_t** boxes)
{
    *texture = RomDisk::LoadTexture(15);
    *boxes = GeneralFontTable;
    return *texture != nullptr;
}

void FontsInit()
{
    g_TextHooks.debugFont = DebugFontFromRomDisk;
    Font_Init();
    JS_RegisterResourceTable(JS_RES_FONT, {Font_Number, FontNameOrNull});
}

void FontsFinish()
{
    FINALIZE_Graphics_Text();
    FINALIZE_Font_Main();
}

void ScriptsInit()
{
    Script_InstallHooks();
    JS_RegisterResourceTable(JS_RES_SCRIPT, {Script_Number, ScriptNameOrNull});
}

// A script moment runs its script with no arguments, its result dropped.
void RunTimeLineScript(int script, CInstance* self, CInstance* other)
{
    RValue result = MakeUndefined();
    Script_Perform(script, self, other, 0, &result, nullptr);
    FREE_RValue(&result);
}

// The interpreter reads the string table and finds scripts' code entries through these.
const char* StringTableText(int index)
{
    if (index < 0 || index >= g_StringCount || !g_pStringTable) return nullptr;
    return GameData_String(GameData_U32(g_pStringTable + 4 * index), "the string table");
}

CCode* ScriptCodeEntry(int index)
{
    CScript* s = Script_Data(index);
    if (!s || s->m_codeIndex < 0) return nullptr;
    if (!s->m_pCode) {
        const int codeIndex = int(uint32_t(s->m_codeIndex) & 0x7fffffffu);
        s->m_pCode = Code_FindByIndex(codeIndex);
        if (!s->m_pCode) s->m_pCode = Code_GetEntry(Code_CreateEntry(codeIndex, false));
    }
    return s->m_pCode;
}

void InterpreterInit()
{
    VM_InstallHooks();
    g_VMHooks.stringText = StringTableText;
    g_VMHooks.scriptCode = ScriptCodeEntry;
}

// The debugger's link: the interpreter runs in its debug form, stops at breakpoints and asks for
// their conditions only while a debugger is attached.
void DebuggerInit()
{
    g_VMHooks.debuggerActive = [] { return g_pServer != nullptr && DebuggerIsConnected(); };
    g_VMHooks.debuggerLoop = [] { DebuggerMessageLoop(); };
    g_VMHooks.conditionHolds = Debug_ExecuteBreakCondition;
    g_ErrorHooks.debuggerConnected = [] { return g_pServer != nullptr && DebuggerIsConnected(); };
    g_ErrorHooks.debuggerShowError = Debug_StopOnError;
    g_ModalDialogHooks.begin = [] {
        if (!g_pServer || !DebuggerIsConnected()) return;
        Debug_AddTag(1, "Show modal dialog");
        DebuggerRunBackgroundMessageLoop();
    };
    g_ModalDialogHooks.end = [] {
        if (DebuggerBackgroundLoopRunning()) DebuggerStopBackgroundMessageLoop();
    };
    g_pDebugTagSink = [](int kind, const char* text) { Debug_AddTag(kind, "%s", text); };
}

void DebuggerFinish()
{
    g_pDebugTagSink = nullptr;
    Debug_FreeRemoteInterface();
    Debug_FreeDummyInstance();
}

void TimelinesInit()
{
    g_pfnTimeLineScript = RunTimeLineScript;
    g_ErrorHooks.timeLineName = TimeLine_Name;
    JS_RegisterResourceTable(JS_RES_TIMELINE, {TimeLine_Number, TimeLine_Name});
}

void RoomsInit()
{
    RoomFillLeast_Install();
    RoomLife_InstallPassHooks();
    // The built-in variable table is filled by now: the room's rows take their places in it.
    RoomRows_Install();
    g_ErrorHooks.roomName = Room_Name;
    JS_RegisterResourceTable(JS_RES_ROOM, {Room_Number, RoomNameOrNull});
    g_pfnCountRooms = CountRooms;
}

void MotionGridsInit() { g_pfnCountMPGrids = CountMpGridEntries; }

// The physics world of the running room, and the bodies of instances through their life.
CPhysicsWorld** RoomWorldSlot() { return Run_Room ? &Run_Room->m_pPhysics : nullptr; }
int RunningRoomSpeed() { return Run_Room ? Run_Room->m_speed : 60; }
void PhysicsInit()
{
    g_PhysicsHooks.roomWorldSlot = RoomWorldSlot;
    g_PhysicsHooks.roomSpeed = RunningRoomSpeed;
    g_pfnInstanceFreePhysics = Physics_FreeInstanceBody;
    g_pfnInstanceRebuildPhysics = Physics_RebuildInstanceBody;
    g_PhysicsVariableHooks.get = Physics_GetVariable;
    g_PhysicsVariableHooks.set = Physics_SetVariable;
}
void PhysicsFinish()
{
    Physics_FreeTables();
    g_pfnInstanceFreePhysics = nullptr;
    g_pfnInstanceRebuildPhysics = nullptr;
    g_PhysicsVariableHooks = SPhysicsVariableHooks();
    g_PhysicsHooks = SPhysicsHooks();
}

// Asset names shadow constants of the same name.
// The HTTP and JSON built-ins register in their places among the file built-ins.
void FilesInit()
{
    g_FileFunctionHooks.registerHttp = InitHttpFunctions;
    g_FileFunctionHooks.registerJson = InitJsonFunctions;
    g_BufferAsyncHooks.queue = BufferAsync_Queue;
}

bool PerformCallbackScript(int index, int argc, RValue* args, RValue* result)
{
    return Script_Perform(index, nullptr, nullptr, argc, result, args);
}

// Script callbacks run through the scripts table; a resume from the system lifts the runner's
// pause (no debugger exists yet to hold it).
void PlatformServicesInit()
{
    g_PlatformServiceHooks.performScript = PerformCallbackScript;
    g_PlatformServiceHooks.clearRunPaused = [] { Run_Paused = false; };
}
// Device-bound map files travel as JSON text and are keyed to this machine's identifier.
void DataStructuresInit()
{
    g_SecureMapHooks = {DSMapToJSON, JSONToDSMap, GetUDID};
    DS_InstallCollectorRoots();
}

void ObjectModelInit()
{
    JS_InstallHooks();
    JS_RegisterStandardObjectSetup(JS_STD_JSON, JS_JSONObjectSetup);
}

// Native libraries come from the game's own files, else from the executable's folder. The save
// area is not searched: what a game writes there while it runs is not code to load. A name is a
// plain file name: one with a folder in it could lead anywhere.
std::string ResolveLibraryPath(const char* name)
{
    if (!name || !*name) return "";
    if (std::strchr(name, '/') || std::strchr(name, '\\')) return "";
    if (LoadSave::BundleFileExists(name)) {
        char path[1024];
        if (LoadSave::_GetBundleFileName(path, sizeof path, name) == 0) return path;
    }
    return Paths_ExeFolder() + "/" + name;
}

void NativeLibrariesInit()
{
    g_pfnResolveLibraryPath = ResolveLibraryPath;
    ExtDisabled = !g_bExtensionsEnabled;
    using AddReal = bool (*)(int, const char*, double);
    using AddText = bool (*)(int, const char*, const char*);
    g_DLLCallbacks[0] = reinterpret_cast<void*>(CreateAsynEventWithDSMap);
    g_DLLCallbacks[1] = reinterpret_cast<void*>(CreateDsMap);
    g_DLLCallbacks[2] = reinterpret_cast<void*>(static_cast<AddReal>(F_DsMapAdd_Internal));
    g_DLLCallbacks[3] = reinterpret_cast<void*>(static_cast<AddText>(F_DsMapAdd_Internal));
}

// Extension packages: their functions are found by name and called by id from compiled code and
// bytecode; their files' functions run as the game starts and ends.
int DummyObject() { return g_DummyObjectIndex; }
CInstance* MakeExtensionInstance(int objectIndex) { return CInstance::Alloc(0.0f, 0.0f, 0, objectIndex, false); }
void DropExtensionInstance(CInstance* inst)
{
    if (g_fGarbageCollection) inst->DisconnectFromLists();
    else delete inst;
}
void ExtensionCall(CInstance* self, CInstance* other, int id, int argc, RValue* args, RValue* result)
{
    Extension_Call_DLL_Function(self, other, id, argc, args, result);
}
void ExtensionsInit()
{
    g_ExtensionHooks = {Extension_Function_GetId,
                        Extension_Function_GetArguments,
                        Extension_Function_GetKind,
                        Extension_Function_GetLibraryFunction,
                        DLL_Call,
                        ExtensionCall};
    g_ExtensionRunHooks = {Script_Find,           Script_Perform,        DummyObject,
                           MakeExtensionInstance, DropExtensionInstance, RunnerInterface_Fill};
    g_RoomLife.extensionsInit = Extension_Initialize;
    g_RoomLife.extensionsFinal = Extension_Finalize;
}
void ExtensionsFinish()
{
    Extension_Init();
    g_ExtensionHooks = SExtensionHooks{};
    g_ExtensionRunHooks = SExtensionRunHooks{};
    g_RoomLife.extensionsInit = nullptr;
    g_RoomLife.extensionsFinal = nullptr;
}

void AssetsInit() { g_pfnResourceGetTypeIndex = ResourceGetTypeIndex; }

bool VirtualKeyConstant(const char* name, double* value)
{
    RValue* v = Code_Constant_Find_IgnoreCase(name);
    if (!v || (KIND_RValue(v) != VALUE_REAL && KIND_RValue(v) != VALUE_BOOL)) return false;
    *value = v->val;
    return true;
}

// A pad that comes or goes reaches the game as the asynchronous system event.
constexpr int kSystemAsyncEvent = 75;
void PostGamepadConnection(int slot, bool connected)
{
    const char* what = connected ? "gamepad discovered" : "gamepad lost";
    int map = CreateDsMap(2, "event_type", 0.0, what, "pad_index", double(slot), nullptr);
    CreateAsynEventWithDSMap(map, kSystemAsyncEvent);
}

void InputInit()
{
    g_ErrorHooks.clearInput = IO_Clear;
    g_pfnGamepadConnectionEvent = PostGamepadConnection;
    g_pfnInputRecorderStep = InputSink_Step;
    g_pfnVirtualKeyConstant = VirtualKeyConstant;
}
void InputFinish()
{
    CleanGestures();
    GamepadQuitM();
    IO_Quit();
}
// Gestures place their touches in the room through the window views.
void GestureToRoom(int view, int wx, int wy, int* rx, int* ry)
{
    if (view >= 0) GR_Window_View_Convert(view, wx, wy, rx, ry);
    else GR_Window_Views_Convert(wx, wy, rx, ry);
}

void ErrorInWindow(const char* text) { Message_ShowMessage(text, "OK", "", ""); }

void WindowInit()
{
    g_ErrorHooks.exitFullScreen = Window_ExitFullScreen;
    ErrorWindow_Set(ShellErrorWindow());
    g_pfnShowInWindowMessage = ErrorInWindow;
    g_pfnAboutText = Platform_AboutText;
    g_GestureHooks.viewAt = GR_Window_Views_Get_ID;
    g_GestureHooks.toRoom = GestureToRoom;
    g_GestureHooks.toGui = GR_Window_GUI_Convert;
}
void WindowFinish()
{
    g_pfnShowInWindowMessage = nullptr;
    g_pfnAboutText = nullptr;
    ErrorWindow_Set(nullptr);
}

// Saved images (screens, surfaces, sprites) go through the file layer into the save area.
bool WriteSaveFile(const char* name, const void* data, int length) { return LoadSave::WriteFile(name, data, length); }
void TexturesInit()
{
    g_WriteSaveFile = WriteSaveFile;
    g_ShaderFileHooks = {LoadSave::SaveFileExists, LoadSave::ReadSaveFile, LoadSave::BundleFileExists,
                         LoadSave::ReadBundleFile};
    JS_RegisterResourceTable(JS_RES_SHADER, {ShaderCount, ShaderNameOrNull});
}

void MainLoopInit()
{
    INITIALIZE_Main();
    MainLoop_InstallHooks();
    g_ErrorHooks.endGame = EndGameFromError;
    g_pfnUncaughtEnd = Game_Abort;
}

// The GPU copies of frozen vertex buffers go while the context that made them still exists:
// at the end, and when the context is lost.
void GraphicsInit() { g_pfnInvalidateOwnGLResources = InvalidateFrozenVBs; }
void GraphicsFinish()
{
    InvalidateFrozenVBs();
    g_pfnInvalidateOwnGLResources = nullptr;
    GR_D3D_End();
}

void RunnerFormFinish()
{
    GameData_FreeFile();
    g_pLLVMVars = nullptr;
    DebugInfo_Free();
}

// Start-up order: memory and the collector first (everything allocates), the core tables next,
// then the object model, the game modules bottom-up and the main loop last. Quit walks it back,
// so the game's tables go before the object model and the collector sweeps up at the very end.
// Modules with nothing to set up or release yet keep their rows, so the order stays visible.
const SModule s_modules[] = {
    {"memory", MemoryInit, MemoryFinish},
    {"collector", nullptr, CollectorFinish},
    {"data structures", DataStructuresInit, FreeAllDataStructures},
    {"buffers", nullptr, FreeAllBuffers},
    {"vertex buffers", nullptr, FreeAllBufferVertices},
    {"value lock", CREATE_RVALUE_MUTEX, nullptr},
    {"runner form", nullptr, RunnerFormFinish},
    {"timing", Timing_Init, nullptr},
    {"checksum", InitFastCRC, nullptr},
    {"window", WindowInit, WindowFinish},
    {"graphics", GraphicsInit, GraphicsFinish},
    {"overlay", Overlay_Install, nullptr},
    {"textures", TexturesInit, GR_Texture_End},
    // The programs and the textures' GPU copies go while the texture table still holds them.
    {"display", nullptr, FINALIZE_Graphics_Display},
    {"primitives", INITIALIZE_Graphics_Draw, GR_Draw_Finish},
    {"drawing", nullptr, nullptr},
    {"constants", ConstantsInit, FINALIZE_Code_Constant},
    {"layers", Layers_Install, Layers_Finish},
    {"audio", AudioInit, AudioFinish},
    {"networking", NetworkingInit, NetworkingFinish},
    // Started with the built-ins' registration; shut down before the requests its downloads
    // hold are freed with the networking.
    {"steam", nullptr, Steam_Shutdown},
    {"files", FilesInit, FINALIZE_Function_File},
    {"platform services", PlatformServicesInit, QuitVexoFunctions},
    {"native libraries", NativeLibrariesInit, DLL_Free_All},
    {"extensions", ExtensionsInit, ExtensionsFinish},
    {"options", nullptr, Option_Quit},
    {"languages", nullptr, CLangMan::Free},
    {"object model", ObjectModelInit, JS_ResetExceptions},
    {"run globals", INITIALIZE_Run_Global, FINALIZE_Run_Global},
    {"built-in variables", BuiltinVariablesInit, BuiltinVariablesFinish},
    {"built-in functions", nullptr, FINALIZE_Code_Function},
    {"code", nullptr, FINALIZE_Code_Main},
    {"code variables", nullptr, FINALIZE_Code_Variable},
    {"input", InputInit, InputFinish},
    {"paths", PathsInit, nullptr},
    {"motion grids", MotionGridsInit, FINALIZE_Motion_Grid},
    {"instances", InstancesInit, FINALIZE_Instance_Class},
    {"sprites", SpritesInit, FINALIZE_Sprite_Main},
    {"backgrounds", BackgroundsInit, FINALIZE_Background},
    {"fonts", FontsInit, FontsFinish},
    {"objects", ObjectsInit, ObjectsFinish},
    {"scripts", ScriptsInit, Script_Free},
    // After the rooms go (their worlds with them), the fixture and joint tables are emptied.
    {"physics", PhysicsInit, PhysicsFinish},
    {"timelines", TimelinesInit, FINALIZE_Timeline_Main},
    {"sequences", Sequences_Install, Sequences_Finish},
    {"interpreter", InterpreterInit, VM_FreeCodeBuffers},
    {"rooms", RoomsInit, FINALIZE_Room_Main},
    {"assets", AssetsInit, nullptr},
    {"main loop", MainLoopInit, FINALIZE_Run_Main},
    {"profiler", Profiler_Install, Profiler_Finish},
    {"debugger", DebuggerInit, DebuggerFinish},
    {"cameras", Cameras_Install, nullptr},
    {"sprite and surface drawing", DrawWiring_Install, nullptr},
    {"particles", Particles_Install, FINALIZE_Particle_Main},
    {"dialogs", Dialogs_Install, Dialogs_Reset},
    {"room drawing", RoomDraw_Install, RoomDraw_Finish},
    {"effects", Effects_Install, Effects_Finish},
};
constexpr int kModuleCount = sizeof s_modules / sizeof s_modules[0];

}  // namespace

const SModule* Modules_List(int* count)
{
    *count = kModuleCount;
    return s_modules;
}

void Modules_Init()
{
    for (const SModule& m : s_modules)
        if (m.init) m.init();
}

void Modules_Finish()
{
    for (int i = kModuleCount - 1; i >= 0; --i)
        if (s_modules[i].finish) s_modules[i].finish();
}

bool Modules_InitOne(const char* name)
{
    for (const SModule& m : s_modules)
        if (std::strcmp(m.name, name) == 0) {
            if (m.init) m.init();
            return true;
        }
    return false;
}
