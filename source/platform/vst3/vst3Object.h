#pragma once

#include "vst3Interfaces.h"

#include <atomic>
#include <utility>

// Reference counting and interface lookup for the objects handed to hosts.
namespace vst3
{
	// Implements addRef and release for every FUnknown among `Interfaces`; the object
	// deletes itself when the last reference goes. A new object holds one reference.
	// The derived class answers queryInterface, usually with answerInterface.
	template <typename... Interfaces>
	class RefCounted : public Interfaces...
	{
	public:
		RefCounted() = default;
		RefCounted(const RefCounted&) = delete;
		RefCounted& operator=(const RefCounted&) = delete;
		virtual ~RefCounted() = default;

		uint32 addRef() override { return ++m_referenceCount; }

		uint32 release() override
		{
			const uint32 count = --m_referenceCount;
			if (count == 0)
				delete this;
			return count;
		}

	private:
		std::atomic<uint32> m_referenceCount{1};
	};

	// Answers a queryInterface for `Interface` with `object`, adding the reference the
	// caller will own. Chain one call per interface with ||.
	template <typename Interface>
	bool answerInterface(const TUID iid, void** obj, Interface* object)
	{
		if (!Interface::iid.matches(iid))
			return false;
		object->addRef();
		*obj = object;
		return true;
	}

	// The answer for an interface that is not offered.
	inline tresult noInterface(void** obj)
	{
		if (obj)
			*obj = nullptr;
		return kNoInterface;
	}

	// `Interface` of `object`, with a reference of its own, or null.
	template <typename Interface>
	Interface* queryInterfaceOf(FUnknown* object)
	{
		void* result = nullptr;
		if (!object || object->queryInterface(iidOf<Interface>(), &result) != kResultOk)
			return nullptr;
		return static_cast<Interface*>(result);
	}

	// Holds one reference to an interface and releases it when it goes.
	template <typename Interface>
	class IPtr
	{
	public:
		IPtr() = default;
		IPtr(const IPtr& other) : m_object(other.m_object) { addRef(); }
		IPtr(IPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
		~IPtr() { reset(); }

		IPtr& operator=(IPtr other) noexcept
		{
			std::swap(m_object, other.m_object);
			return *this;
		}

		// Takes over the reference the caller holds.
		static IPtr adopt(Interface* object)
		{
			IPtr pointer;
			pointer.m_object = object;
			return pointer;
		}

		// Adds a reference of its own.
		static IPtr share(Interface* object)
		{
			IPtr pointer = adopt(object);
			pointer.addRef();
			return pointer;
		}

		void reset()
		{
			if (m_object)
				std::exchange(m_object, nullptr)->release();
		}

		Interface* get() const { return m_object; }
		Interface* operator->() const { return m_object; }
		explicit operator bool() const { return m_object != nullptr; }

	private:
		void addRef()
		{
			if (m_object)
				m_object->addRef();
		}

		Interface* m_object = nullptr;
	};

	// `Interface` of `object`, or an empty pointer when the object does not offer it.
	template <typename Interface>
	IPtr<Interface> queryInterfacePtr(FUnknown* object)
	{
		return IPtr<Interface>::adopt(queryInterfaceOf<Interface>(object));
	}
}
