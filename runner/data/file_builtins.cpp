/*
 * Takes file names apart for scripts, unpacks archives, loads CSV files, and starts and shuts down
 * the file layer. Files_InitForGame sets the folders that names are mapped into, so it has to run
 * before a built-in looks up a file. InitFileFunctions registers the functions here in among those
 * of the other file modules, and FINALIZE_Function_File ends what they left open. The lookups made
 * here try the save area before the game's own files, so a saved file hides a bundled one of the
 * same name.
 */
#include "runner/data/file_builtins.h"

#include <string>

#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/data/bin_files.h"
#include "runner/data/file_find.h"
#include "runner/data/file_system.h"
#include "runner/data/hiscore.h"
#include "runner/data/ini_builtins.h"
#include "runner/data/path_text.h"
#include "runner/data/program_builtins.h"
#include "runner/data/sandbox.h"
#include "runner/data/text_files.h"
#include "runner/data/whole_file.h"
#include "runner/data/zip_extract.h"

SFileFunctionHooks g_FileFunctionHooks;

namespace {

#define FILE_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int, RValue* args)

// Only a string argument gives a text. A number or any other kind gives null, which the callers
// turn into an empty text or an error.
const char* StringOrNull(RValue* args, int n)
{
    return (args[n].kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&args[n]) : nullptr;
}

void Return(RValue& result, const std::string& text) { VXCreateString(&result, text.c_str()); }

// The folder part of a name without one: where the name exists, in the save area first.
std::string FolderOfExisting(const char* name)
{
    std::string mapped;
    if (LoadSave::SaveFileExists(name)) mapped = LoadSave::SaveFileName(name);
    else if (LoadSave::BundleFileExists(name)) mapped = LoadSave::BundleFileName(name);
    return mapped.empty() ? "" : ExtractFilePath(mapped, false);
}

FILE_BUILTIN(F_FilenameName)
{
    const char* name = StringOrNull(args, 0);
    Return(result, name ? ExtractFileName(name) : "");
}

FILE_BUILTIN(F_FilenamePath)
{
    const char* name = StringOrNull(args, 0);
    if (!name) {
        VXError("null string passed to filename_path");
        return;
    }
    std::string path = ExtractFilePath(name, true);
    if (path.empty()) path = FolderOfExisting(name);
    // A path that was found ends in a separator, so a script can append a file name directly. An
    // empty path stays empty, since a lone slash would mean the root.
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    Return(result, path);
}

FILE_BUILTIN(F_FilenameDir)
{
    const char* name = StringOrNull(args, 0);
    if (!name) {
        VXError("null string passed to filename_dir");
        return;
    }
    std::string dir = ExtractFilePath(name, false);
    // Both forms must be empty before the name counts as having no folder; only then is the file
    // looked up to find where it lies.
    if (dir.empty() && ExtractFilePath(name, true).empty()) dir = FolderOfExisting(name);
    Return(result, dir);
}

FILE_BUILTIN(F_FilenameDrive)
{
    const char* name = StringOrNull(args, 0);
    Return(result, name ? ExtractFileDrive(name) : "");
}

FILE_BUILTIN(F_FilenameExt)
{
    const char* name = StringOrNull(args, 0);
    Return(result, name ? ExtractFileExt(name) : "");
}

FILE_BUILTIN(F_FilenameChangeExt)
{
    const char* n = StringOrNull(args, 0);
    const char* e = StringOrNull(args, 1);
    std::string name = n ? n : "", ext = e ? e : "";
    // Everything from the last dot on is replaced: "map.txt" with ".bak" gives "map.bak", and an
    // empty extension just drops ".txt". A dot is supplied only for a name that had none, so "map"
    // with "bak" also gives "map.bak".
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) Return(result, name.substr(0, dot) + ext);
    else if (!ext.empty() && ext[0] != '.') Return(result, name + "." + ext);
    else Return(result, name + ext);
}

FILE_BUILTIN(F_ZipUnzip)
{
    const char* archive = StringOrNull(args, 0);
    const char* folder = StringOrNull(args, 1);
    std::string path;
    // An archive found in neither area still gets its save-area path, so that failure shows up in
    // Command_Unzip and not in the check below.
    if (archive != nullptr) {
        if (LoadSave::SaveFileExists(archive)) path = LoadSave::SaveFileName(archive);
        else if (LoadSave::BundleFileExists(archive)) path = LoadSave::BundleFileName(archive);
        else path = LoadSave::SaveFileName(archive);
    }
    // Unpacking goes to the save area only. A missing folder argument becomes the empty name,
    // which maps to the save folder itself.
    std::string dest = LoadSave::SaveFileName(folder ? folder : "");
    // A refused archive or folder maps to nothing: there is nothing to open or to write into.
    if (path.empty() || dest.empty()) {
        dbg_csol->Output("Unable to open %s for decompression\n", archive ? archive : "");
        result = MakeReal(0);
        return;
    }
    result = MakeReal(Command_Unzip(path.c_str(), dest.c_str(), 0, 0, nullptr));
}

FILE_BUILTIN(F_LoadCsv)
{
    const char* name = StringOrNull(args, 0);
    if (!name) {
        VXError("load_csv - parameter should be a filename");
        result = MakeReal(-1);
        return;
    }
    result = MakeReal(LoadCSV(name));
}

}  // namespace

void InitFileFunctions()
{
    // The other file built-ins take their places around these as they are built.
    InitBinFileFunctions();
    // The order of these calls and of the Function_Add lines decides each built-in's place in the
    // registration order, so entries should not be moved around.
    InitTextFileFunctions();
    InitFileSystemFunctions();
    InitFileFindFunctions();
    Function_Add("filename_name", F_FilenameName, 1, false);
    Function_Add("filename_path", F_FilenamePath, 1, false);
    Function_Add("filename_dir", F_FilenameDir, 1, false);
    Function_Add("filename_drive", F_FilenameDrive, 1, false);
    Function_Add("filename_ext", F_FilenameExt, 1, false);
    Function_Add("filename_change_ext", F_FilenameChangeExt, 2, false);
    InitProgramFunctions();
    InitIniFunctions();
    // The hooks are looked at only here: one installed after this call registers nothing.
    if (g_FileFunctionHooks.registerHttp) g_FileFunctionHooks.registerHttp();
    if (g_FileFunctionHooks.registerJson) g_FileFunctionHooks.registerJson();
    Function_Add("zip_unzip", F_ZipUnzip, 2, false);
    Function_Add("load_csv", F_LoadCsv, 1, true);
}

void FINALIZE_Function_File()
{
    FINALIZE_BinFiles();
    FINALIZE_TextFiles();
    FINALIZE_FileFind();
    Ini_CloseCurrent();
    FINALIZE_Score();
    // Freed last, after the steps above that may still write files.
    Files_FreeWhiteLists();
}

void Files_InitForGame(const char* gameFile)
{
    // For "games\demo.win" the separators become "/", the folder "games/" is made absolute, and
    // the leaf "demo.win" is cut to "demo", which picks the save folder.
    std::string name = gameFile ? gameFile : "";
    for (char& c : name)
        if (c == '\\') c = '/';
    size_t slash = name.find_last_of('/');
    // A name without a folder was opened from the current folder, and that is the game's folder:
    // left empty, every name the sandbox maps would land nowhere.
    std::string folder = slash == std::string::npos ? "./" : name.substr(0, slash + 1);
    if (!folder.empty() && folder[0] != '/') folder = GetFullPathName(folder.c_str());
    std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
    size_t dot = leaf.find_last_of('.');
    // A dot in first place starts no extension: ".demo" keeps its whole name instead of becoming
    // empty.
    if (dot != std::string::npos && dot > 0) leaf.resize(dot);
    Files_SetFolders(folder, folder, Files_UserSaveFolder(leaf));
    // Writes killed before their rename left their temporary files: the files they were to
    // replace are whole, and the leftovers go.
    Files_RemoveStaleTemporaries();
    INITIALIZE_Score();
}
