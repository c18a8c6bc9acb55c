#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// A queue of at most Capacity values that any thread may add to without locking or
// allocating, the audio thread among them; one thread at a time takes values out. Each
// slot's sequence number tells whether it is free for the value of round `position` or
// holds it, so that adders claim slots with one compare-and-swap of the push position.
template <typename T, uint32_t Capacity>
class BoundedQueue
{
	static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "a power of two, so that positions wrap");
	static_assert(std::atomic<uint32_t>::is_always_lock_free);

public:
	BoundedQueue()
	{
		for (uint32_t i = 0; i < Capacity; ++i)
			m_slots[i].sequence.store(i, std::memory_order_relaxed);
	}

	BoundedQueue(const BoundedQueue&) = delete;
	BoundedQueue& operator=(const BoundedQueue&) = delete;

	// Any thread. False when the queue is full: the value is not added.
	bool push(const T& value)
	{
		uint32_t position = m_pushPosition.load(std::memory_order_relaxed);
		for (;;)
		{
			Slot& slot = m_slots[position % Capacity];
			const auto lead = static_cast<int32_t>(slot.sequence.load(std::memory_order_acquire) - position);
			if (lead < 0)
				return false;
			if (lead > 0)
				position = m_pushPosition.load(std::memory_order_relaxed);
			else if (m_pushPosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
			{
				slot.value = value;
				slot.sequence.store(position + 1, std::memory_order_release);
				return true;
			}
		}
	}

	// The taker: the oldest value, when one is complete.
	bool pop(T& out)
	{
		Slot& slot = m_slots[m_popPosition % Capacity];
		if (slot.sequence.load(std::memory_order_acquire) != m_popPosition + 1)
			return false;
		out = slot.value;
		slot.sequence.store(m_popPosition + Capacity, std::memory_order_release);
		++m_popPosition;
		return true;
	}

	// The taker: where the values added so far end, and the oldest value before `end`, so
	// that values added meanwhile wait for the next round.
	uint32_t end() const { return m_pushPosition.load(std::memory_order_relaxed); }
	bool popBefore(uint32_t end, T& out) { return m_popPosition != end && pop(out); }

private:
	struct Slot
	{
		std::atomic<uint32_t> sequence;
		T value{};
	};

	std::array<Slot, Capacity> m_slots;
	std::atomic<uint32_t> m_pushPosition{0};
	uint32_t m_popPosition = 0;
};
