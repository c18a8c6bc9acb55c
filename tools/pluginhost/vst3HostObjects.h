#pragma once

#include "platform/vst3/vst3Object.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

// The objects a host hands to a VST3 plug-in: parameter queues and event lists for a
// block, and the component handler. Shared by the plug-in host and the tests that drive a plug-in directly.
namespace pluginhost::vst3objects
{
	using namespace vst3;

	// Host objects that live as long as the hosted plug-in uses them: the harness owns
	// them, so reference counts do not. The interfaces have no virtual destructor; this one
	// (after the interface's functions in the table) lets tests derive their own kinds.
	template <typename Interface>
	class HostOwned : public Interface
	{
	public:
		virtual ~HostOwned() = default;

		tresult queryInterface(const TUID iid, void** obj) override
		{
			if (answerInterface<FUnknown>(iid, obj, this) || answerInterface<Interface>(iid, obj, this))
				return kResultOk;
			return noInterface(obj);
		}
		uint32 addRef() override { return 1; }
		uint32 release() override { return 1; }
	};

	class ParamValueQueue : public HostOwned<IParamValueQueue>
	{
	public:
		explicit ParamValueQueue(ParamID id) : m_id(id) {}

		ParamID getParameterId() override { return id(); }
		int32 getPointCount() override { return static_cast<int32>(m_points.size()); }

		tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) override
		{
			if (index < 0 || index >= getPointCount())
				return kResultFalse;
			sampleOffset = m_points[static_cast<size_t>(index)].first;
			value = m_points[static_cast<size_t>(index)].second;
			return kResultOk;
		}

		// Keeps the points sorted; a point at an offset already taken replaces it.
		tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) override
		{
			auto position = std::lower_bound(m_points.begin(), m_points.end(), sampleOffset,
			                                 [](const auto& point, int32 offset) { return point.first < offset; });
			if (position != m_points.end() && position->first == sampleOffset)
				position->second = value;
			else
				position = m_points.insert(position, {sampleOffset, value});
			index = static_cast<int32>(position - m_points.begin());
			return kResultOk;
		}

		ParamID id() const { return m_id; }

		bool lastValue(ParamValue& value) const
		{
			if (m_points.empty())
				return false;
			value = m_points.back().second;
			return true;
		}

	private:
		ParamID m_id;
		std::vector<std::pair<int32, ParamValue>> m_points;
	};

	class ParameterChanges : public HostOwned<IParameterChanges>
	{
	public:
		int32 getParameterCount() override { return static_cast<int32>(m_queues.size()); }

		IParamValueQueue* getParameterData(int32 index) override
		{
			return index >= 0 && index < getParameterCount() ? &m_queues[static_cast<size_t>(index)] : nullptr;
		}

		IParamValueQueue* addParameterData(const ParamID& id, int32& index) override
		{
			for (size_t i = 0; i < m_queues.size(); ++i)
			{
				if (m_queues[i].id() == id)
				{
					index = static_cast<int32>(i);
					return &m_queues[i];
				}
			}
			index = getParameterCount();
			return &m_queues.emplace_back(id);
		}

		void addPoint(ParamID id, int32 offset, ParamValue value)
		{
			int32 index = 0;
			addParameterData(id, index)->addPoint(offset, value, index);
		}

		const std::deque<ParamValueQueue>& queues() const { return m_queues; }

	private:
		std::deque<ParamValueQueue> m_queues; // stable addresses while growing
	};

	// Events of one block. Data events added by the plug-in are copied at once: their
	// bytes belong to the plug-in.
	class EventList : public HostOwned<IEventList>
	{
	public:
		int32 getEventCount() override { return static_cast<int32>(m_events.size()); }

		tresult getEvent(int32 index, Event& e) override
		{
			if (index < 0 || index >= getEventCount())
				return kInvalidArgument;
			e = m_events[static_cast<size_t>(index)];
			return kResultOk;
		}

		tresult addEvent(Event& e) override
		{
			Event& added = m_events.emplace_back(e);
			if (e.type == Event::kDataEvent)
			{
				const auto& bytes =
				    m_dataBytes.emplace_back(e.data.bytes, e.data.bytes + (e.data.bytes ? e.data.size : 0));
				added.data.bytes = bytes.data();
			}
			return kResultOk;
		}

		const std::vector<Event>& events() const { return m_events; }

	private:
		std::vector<Event> m_events;
		std::deque<std::vector<uint8>> m_dataBytes;
	};

	// Records what the plug-in asks of its host: edits become the parameter changes of the
	// next block, like a host's automation; restarts and program-list changes are noted.
	// With a mutex, the pending changes are shared with another thread (the audio thread).
	class ComponentHandler : public HostOwned<IComponentHandler>, public IUnitHandler
	{
	public:
		explicit ComponentHandler(std::map<ParamID, ParamValue>& pendingChanges, std::mutex* pendingMutex = nullptr)
		    : m_pendingChanges(pendingChanges), m_pendingMutex(pendingMutex)
		{}

		tresult queryInterface(const TUID iid, void** obj) override
		{
			if (answerInterface<IUnitHandler>(iid, obj, this))
				return kResultOk;
			return HostOwned::queryInterface(iid, obj);
		}
		uint32 addRef() override { return 1; }
		uint32 release() override { return 1; }

		tresult beginEdit(ParamID id) override { return kResultOk; }
		tresult performEdit(ParamID id, ParamValue valueNormalized) override
		{
			std::unique_lock<std::mutex> lock;
			if (m_pendingMutex)
				lock = std::unique_lock(*m_pendingMutex);
			m_pendingChanges[id] = valueNormalized;
			m_edits.emplace_back(id, valueNormalized);
			return kResultOk;
		}
		// Every edit since the last call.
		std::vector<std::pair<ParamID, ParamValue>> takeEdits()
		{
			std::unique_lock<std::mutex> lock;
			if (m_pendingMutex)
				lock = std::unique_lock(*m_pendingMutex);
			return std::exchange(m_edits, {});
		}
		tresult endEdit(ParamID id) override { return kResultOk; }
		tresult restartComponent(int32 flags) override
		{
			m_restartFlags |= flags;
			return kResultOk;
		}
		int32 takeRestartFlags() { return std::exchange(m_restartFlags, 0); }

		tresult notifyUnitSelection(UnitID unitId) override { return kResultOk; }
		tresult notifyProgramListChange(ProgramListID listId, int32 programIndex) override
		{
			m_programListChanges.push_back(programIndex);
			return kResultOk;
		}
		// The program indices of every program-list change so far.
		const std::vector<int32>& programListChanges() const { return m_programListChanges; }

	private:
		std::map<ParamID, ParamValue>& m_pendingChanges;
		std::mutex* m_pendingMutex;
		std::vector<std::pair<ParamID, ParamValue>> m_edits;
		int32 m_restartFlags = 0;
		std::vector<int32> m_programListChanges;
	};
}
