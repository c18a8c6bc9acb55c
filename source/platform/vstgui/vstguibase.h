#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

// The vocabulary every part of the toolkit shares: its integer types, reference-counted
// objects and the shared pointer that holds them.
namespace VSTGUI
{
	using int8 = int8_t;
	using int32 = int32_t;
	using uint32 = uint32_t;
	using int64 = int64_t;
	using uint64 = uint64_t;
	using CCoord = double; // coordinates, in the pixels of the view's own design
	using IdStringPtr = const char*;

	enum CMessageResult
	{
		kMessageUnknown = 0,
		kMessageNotified = 1,
	};

	// Made with one reference: remember() adds one, forget() drops one and deletes the
	// object with the last. Messages (timers, for one) arrive through notify.
	class CBaseObject
	{
	public:
		CBaseObject() = default;
		CBaseObject(const CBaseObject&) : m_references(1) {}
		CBaseObject& operator=(const CBaseObject&) { return *this; }
		virtual ~CBaseObject() = default;

		void remember() { ++m_references; }
		void forget()
		{
			if (--m_references == 0)
				delete this;
		}

		virtual CMessageResult notify(CBaseObject* sender, IdStringPtr message) { return kMessageUnknown; }

	private:
		std::atomic<int32> m_references{1};
	};

	// Holds one reference of a CBaseObject (or of anything with remember and forget).
	template <typename T>
	class SharedPointer
	{
	public:
		SharedPointer() = default;
		// Shares: the pointer gets a reference of its own.
		SharedPointer(T* object) : m_object(object)
		{
			if (m_object)
				m_object->remember();
		}
		SharedPointer(const SharedPointer& other) : SharedPointer(other.m_object) {}
		SharedPointer(SharedPointer&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
		~SharedPointer()
		{
			if (m_object)
				m_object->forget();
		}
		SharedPointer& operator=(SharedPointer other) noexcept
		{
			std::swap(m_object, other.m_object);
			return *this;
		}

		// Takes over the reference the caller holds.
		static SharedPointer adopt(T* object)
		{
			SharedPointer pointer;
			pointer.m_object = object;
			return pointer;
		}

		T* get() const { return m_object; }
		T* operator->() const { return m_object; }
		T& operator*() const { return *m_object; }
		explicit operator bool() const { return m_object != nullptr; }
		operator T*() const { return m_object; }

	private:
		T* m_object = nullptr;
	};

	// A new object, held by the pointer alone.
	template <typename T, typename... Args>
	SharedPointer<T> makeOwned(Args&&... args)
	{
		return SharedPointer<T>::adopt(new T(std::forward<Args>(args)...));
	}
}
