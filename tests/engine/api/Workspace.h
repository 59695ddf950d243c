#pragma once

#include <string>
#include <vector>

#include "engine/imgconv.h"

namespace apitest {

// A fresh folder for one test, removed with everything in it afterwards.
class Workspace {
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const std::string& Dir() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // Names of the entries in the folder (hidden ones included), sorted.
    std::vector<std::string> Entries() const { return EntriesOf(dir_); }
    static std::vector<std::string> EntriesOf(const std::string& dir);

private:
    std::string dir_;
};

// One engine instance, destroyed with the object.
class Engine {
public:
    Engine() : handle_(ImgConv_Create()) {}
    ~Engine() { ImgConv_Destroy(handle_); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    ImgConvHandle Handle() const { return handle_; }
    int Set(int code, int value) {
        return ImgConv_SetOption(handle_, code, nullptr, value, nullptr);
    }
    int SetText(int code, const char* text) {
        return ImgConv_SetOption(handle_, code, text, 0, nullptr);
    }
    int Add(const std::string& path, int inputType = 1) {
        return ImgConv_AddFile(handle_, path.c_str(), inputType);
    }
    int Convert() { return ImgConv_Convert(handle_); }

private:
    ImgConvHandle handle_;
};

// Runs a command through the shell; its exit code and standard output.
struct CommandResult {
    int exitCode = -1;
    std::string output;
};
CommandResult RunCommand(const std::string& command);
bool HaveTool(const std::string& name);

}  // namespace apitest
