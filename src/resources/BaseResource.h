#pragma once
// BaseResource: anything loaded from disk or built for the GPU (textures, models, terrain,
// sprites). Load-once convention: a user that needs the data checks `loaded`, sets it, and
// then calls Load(); Load() itself never touches the flag, so a direct call reloads.
//
// Resources are shared by raw pointer and live for the whole run. Every resource is recorded
// in one registry so that shutdown can release them all while the GL context still exists, and
// so that a new game finds the files the last one loaded (Find) instead of loading them again.

#include <functional>
#include <typeinfo>
#include <string>

namespace Engine {

class BaseResource {
public:
    std::string name;    // for file-backed resources, the path relative to the working directory
    bool loaded = false; // set by whoever triggers Load(), before it runs

    explicit BaseResource(std::string name);
    virtual ~BaseResource();

    BaseResource(const BaseResource&) = delete;
    BaseResource& operator=(const BaseResource&) = delete;

    virtual void Load() = 0;

    // The load-once convention in one call.
    void EnsureLoaded() {
        if (!loaded) {
            loaded = true;
            Load();
        }
    }

    // Deletes every resource still alive, newest first (a model's textures outlive its meshes'
    // users). Called by the engine's shutdown with the GL context current.
    static void ReleaseAll();
    static int LiveCount();
    // The oldest live resource named `name` that `fits` accepts, or null.
    static BaseResource* Find(const std::string& name, const std::function<bool(BaseResource&)>& fits);
    // The same for a resource of exactly type T.
    template <class T> static T* Find(const std::string& name, const std::function<bool(T&)>& fits = nullptr) {
        return static_cast<T*>(Find(name, [&fits](BaseResource& resource) {
            return typeid(resource) == typeid(T) && (!fits || fits(static_cast<T&>(resource)));
        }));
    }
};

} // namespace Engine
