// Loads the built plug-in as a host does and checks its face towards the host.
#include "host/avx/avx_host.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the built plug-in from outside: its embedded property list, its exports, what its model
// reports, its memory balance and what the qvhost program prints about it. Plugin loads the module
// and looks up the entry points for the tests that call it directly, while the QvhostInfo tests
// start a child process and read its text through a pipe. Plugin neither starts nor shuts down the
// library, so a test that calls startUp also destroys its model and calls shutDown before the
// destructor unloads the module.
struct Plugin {
    HMODULE module = nullptr;
    avxStartUpProc startUp = nullptr;
    avxShutDownProc shutDown = nullptr;
    avxNewModelProc newModel = nullptr;

    // Does not report failure itself: when loading fails every pointer stays null, and a missing
    // export leaves just its own pointer null. Tests assert what they need before using it.
    Plugin() {
        module = LoadLibraryA("Quorvantile.avx");
        if (!module) return;
        startUp = reinterpret_cast<avxStartUpProc>(
            reinterpret_cast<void*>(GetProcAddress(module, "avxStartUp_v1")));
        shutDown = reinterpret_cast<avxShutDownProc>(
            reinterpret_cast<void*>(GetProcAddress(module, "avxShutDown_v1")));
        newModel = reinterpret_cast<avxNewModelProc>(
            reinterpret_cast<void*>(GetProcAddress(module, "avxNewModel_v1")));
    }
    ~Plugin() {
        if (module) FreeLibrary(module);
    }
};

// Low byte first: 0x1234 is appended as 34 12.
void appendU16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first, so 16 becomes 10 00 00 00.
void appendU32(std::vector<uint8_t>& b, uint32_t v) {
    appendU16(b, static_cast<uint16_t>(v));
    appendU16(b, static_cast<uint16_t>(v >> 16));
}

// Four-character codes are stored with their bytes reversed.
void appendCode(std::vector<uint8_t>& b, const char* code) {
    // "8BIM" is appended as M, I, B, 8. The code must have at least four characters.
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(code[i]));
}

// Appends one record: signature, key, a zero word, the length and the data. The length written is
// the padded one, and it must not be less than the data, because resize would then cut the data
// short.
void appendProperty(std::vector<uint8_t>& b, const char* key, const std::vector<uint8_t>& data,
                    uint32_t length) {
    appendCode(b, "8BIM");
    appendCode(b, key);
    appendU32(b, 0);
    appendU32(b, length);
    std::vector<uint8_t> padded = data;
    padded.resize(length, 0);
    b.insert(b.end(), padded.begin(), padded.end());
}

// Builds the resource byte by byte. The ten header bytes, six records with 16 bytes of fields each
// and 48 bytes of padded data make 154 bytes.
std::vector<uint8_t> expectedPipl() {
    std::vector<uint8_t> b;
    appendU16(b, 1);
    appendU32(b, 0);
    // The number of records that follow; it has to change with them.
    appendU32(b, 6);
    std::vector<uint8_t> kind;
    appendCode(kind, "VFlt");
    appendProperty(b, "kind", kind, 4);
    // A length byte and then the text: the leading space makes 12 characters, so 13 bytes are
    // padded to 16.
    std::vector<uint8_t> name = {12};
    for (char c : std::string(" Quorvantile")) name.push_back(static_cast<uint8_t>(c));
    appendProperty(b, "name", name, 16);
    std::vector<uint8_t> mna = {11};
    for (char c : std::string("Quorvantile")) mna.push_back(static_cast<uint8_t>(c));
    appendProperty(b, "eMNA", mna, 16);
    std::vector<uint8_t> zero(4, 0), three = {3, 0, 0, 0};
    appendProperty(b, "ePVR", zero, 4);
    appendProperty(b, "eSVR", three, 4);
    appendProperty(b, "eVER", zero, 4);
    return b;
}

TEST(PluginEntry, PiplResourceHoldsTheEffectsPropertyList) {
    Plugin plugin;
    ASSERT_NE(plugin.module, nullptr);
    // Name, id and language must all match for the resource to be found.
    HRSRC found = FindResourceExA(plugin.module, "PIPL", MAKEINTRESOURCEA(16000),
                                  MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    ASSERT_NE(found, nullptr);
    DWORD size = SizeofResource(plugin.module, found);
    // The memory belongs to the loaded module and is not freed here; the bytes are copied for the
    // comparison, which covers the size as well.
    const uint8_t* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(plugin.module, found)));
    ASSERT_NE(bytes, nullptr);
    std::vector<uint8_t> actual(bytes, bytes + size);
    EXPECT_EQ(actual, expectedPipl());
}

TEST(PluginEntry, ExportsTheThreeEntryPoints) {
    Plugin plugin;
    ASSERT_NE(plugin.module, nullptr);
    EXPECT_NE(plugin.startUp, nullptr);
    EXPECT_NE(plugin.shutDown, nullptr);
    EXPECT_NE(plugin.newModel, nullptr);
}

TEST(PluginEntry, ModelDescribesTheEffectAndItsFormats) {
    Plugin plugin;
    ASSERT_NE(plugin.startUp, nullptr);
    EXPECT_EQ(plugin.startUp(), 1);
    avxModel_v1* model = plugin.newModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Describe(), 1);
    EXPECT_EQ(model->DefineFormats(), 1);
    EXPECT_EQ(model->Reserved6(), 1);
    avxHostModelInfo info;
    avxHostDescribeModel(model, &info);
    EXPECT_EQ(info.type, 0);
    EXPECT_STREQ(info.category, "Brindlecot");
    EXPECT_STREQ(info.name, "Quorvantile");
    EXPECT_STREQ(info.vendor, "Brindlecot");
    EXPECT_EQ(info.version, 1.0);
    // Asserted, not just expected, because the entry at index 0 means something only when the
    // count is 1. The inputs and outputs below follow the same pattern.
    ASSERT_EQ(info.formatCount, 1);
    EXPECT_EQ(info.formats[0].colorspace, 0);
    EXPECT_EQ(info.formats[0].bitDepth, 8);
    EXPECT_EQ(info.formats[0].imgFormat, 6);
    ASSERT_EQ(info.inputCount, 1);
    EXPECT_STREQ(info.inputs[0].name, "Input");
    EXPECT_STREQ(info.inputs[0].shortName, "input");
    ASSERT_EQ(info.outputCount, 1);
    EXPECT_STREQ(info.outputs[0].name, "Output");
    EXPECT_STREQ(info.outputs[0].shortName, "output");
    // A null instance must be accepted without harm, even when none was ever made.
    model->DeleteInstance(nullptr);
    model->Destroy(avxFreeObject);
    plugin.shutDown();
}

TEST(PluginEntry, EveryHostBlockOfALifeCycleIsFreed) {
    Plugin plugin;
    ASSERT_NE(plugin.startUp, nullptr);
    avxHostMemoryStats before, started, after;
    // Taken after loading, so the balance covers start-up to shut-down only.
    avxHostGetMemoryStats(&before);
    plugin.startUp();
    avxHostGetMemoryStats(&started);
    EXPECT_GT(started.liveBlocks, before.liveBlocks);  // the show's rasters
    avxModel_v1* model = plugin.newModel();
    ASSERT_NE(model, nullptr);
    model->Describe();
    model->DefineFormats();
    // Several rounds, so that something left behind by each instance would add up.
    for (int i = 0; i < 3; ++i) {
        avxInstance_v1* instance = model->NewInstance();
        ASSERT_NE(instance, nullptr);
        model->DeleteInstance(instance);
    }
    model->Destroy(avxFreeObject);
    plugin.shutDown();
    plugin.shutDown();  // a second shut-down does nothing
    avxHostGetMemoryStats(&after);
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.liveBytes, before.liveBytes);
}

// Keeps the trailing separator, so a file name can be appended directly: C:\out\tests.exe gives
// C:\out\. Without a separator npos + 1 wraps to 0 and the result is empty.
std::string binFolder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

// Runs qvhost.exe with its output and errors in one pipe, as a shell would.
std::string run(const std::string& arguments, int& status) {
    std::string output;
    // Stays -1 if the pipe or the process cannot be created; the output is then empty.
    status = -1;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return output;
    // The pipe was made with both ends inheritable, but the child needs only the write end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process = {};
    std::string command = "\"" + binFolder() + "qvhost.exe\" " + arguments;
    // CreateProcessA takes the command line as a writable, null-terminated buffer, hence the copy.
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &startup, &process);
    // Closed before reading: ReadFile reports the end only once every write handle is gone, so
    // keeping this one open would make the loop below wait forever.
    CloseHandle(writeEnd);
    if (started) {
        char buffer[512];
        DWORD n;
        while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0) output.append(buffer, n);
        // Waited for only after the pipe is drained; a child blocked on a full pipe would
        // otherwise never end.
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        status = static_cast<int>(code);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(readEnd);
    // Text written through the C runtime arrives with CR LF line ends.
    output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
    return output;
}

TEST(QvhostInfo, PrintsWhatTheModelDescribed) {
    int status = 0;
    std::string out = run("info \"" + binFolder() + "Quorvantile.avx\"", status);
    EXPECT_EQ(status, 0) << out;
    // Each expected text ends with its line break, so "version: 1.0" does not match a longer
    // number. Their order and any further lines are left open.
    for (const char* line : {"type: 0\n", "category: Brindlecot\n", "name: Quorvantile\n",
                             "vendor: Brindlecot\n", "version: 1.0\n",
                             "format: colorspace 0, bit depth 8, image format 6\n",
                             "input: 0, Input, input, data type 0\n",
                             "output: 0, Output, output, data type 0\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "in:\n" << out;
}

TEST(QvhostInfo, MissingPluginOrExportIsAOneLineError) {
    int status = 0;
    std::string out = run("info no-such-plugin.avx", status);
    EXPECT_EQ(status, 1);
    // Exactly one line break means one complete line of error text.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    out = run("info \"" + binFolder() + "avx.dll\"", status);  // loads, but exports no entry points
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("does not export avxStartUp_v1"), std::string::npos) << out;
}

}  // namespace
