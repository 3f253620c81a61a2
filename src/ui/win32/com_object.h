#pragma once
// What every COM object this program implements shares: the IUnknown of one or more interfaces.
// The reference count starts at one (the creator's, taken over by a ComPtr's Attach), and the
// object deletes itself when it drops to zero; QueryInterface hands out the pointer the object
// names for an interface identifier.
#include <atomic>
#include <windows.h>

namespace tv::ui::win32 {

template <typename... Interfaces> class ComObject : public Interfaces... {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) final {
        if (out == nullptr)
            return E_POINTER;
        *out = interface_for(iid);
        if (*out == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() final { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() final {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;
    // The object as the interface `iid` (IUnknown included), or null when it is not one.
    virtual void *interface_for(REFIID iid) = 0;

private:
    std::atomic<ULONG> refs_{1};
};

} // namespace tv::ui::win32
