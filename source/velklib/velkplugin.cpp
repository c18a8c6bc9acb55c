/*
 * Wraps the Engine for a host. Every call that reads or changes the engine, its banks or its
 * settings takes m_engineMutex, while MIDI from other threads only touches m_midiIn under its own
 * lock. Each process call swaps the incoming queue into m_midiProcessing and hands that batch to
 * the engine. Parameter values are cached as atomics so that an unchanged value returns early; the
 * engine reports its changes back through the on... methods, which refresh the cache and pass
 * events to the editor, when one is set, and to the listener. Preset byte buffers are converted to
 * and from presets through Sysex.
 */
#include "velkplugin.h"

#include "logging.h"

#include <algorithm>
#include <cctype>

namespace velklib
{
	namespace
	{
		using EventType = PluginToEditorEvent::Type;

		// Events of a block, and the system-exclusive bytes of each, that the queues hold
		// without allocating: a parameter change message, many notes at once.
		constexpr size_t kQueuedEvents = 512;
		constexpr size_t kQueuedSysexBytes = 32;

		// The cast to unsigned char keeps std::tolower defined for bytes above 127, which would be
		// negative as char.
		std::string lowerCase(std::string text)
		{
			for (char& c : text)
				c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
			return text;
		}

		// Parses every preset in the buffer, whichever channel it was sent for, then moves out
		// only the list the member pointer selects, e.g. the singles for
		// &Sysex::SysexResult::singles. Returns false for an empty buffer or when that list is
		// empty.
		template <typename Preset>
		bool readFirst(std::vector<Preset>& found, const std::vector<uint8_t>& in,
		               std::vector<Preset> Sysex::SysexResult::*presets)
		{
			if (in.empty())
				return false;
			Sysex::SysexResult result;
			Sysex::readBuffer(result, in, Sysex::kAnyChannel);
			found = std::move(result.*presets);
			return !found.empty();
		}
	}

	Plugin::Plugin(IPluginListener* listener, PluginType type) : m_engine(this, type), m_listener(listener)
	{
		// Both queues get the same capacity because process swaps them every block.
		m_midiIn.reserve(kQueuedEvents, kQueuedSysexBytes);
		m_midiProcessing.reserve(kQueuedEvents, kQueuedSysexBytes);
		// Seeds the cache with the engine's values so the first setParameter compares against what
		// the engine really holds.
		for (uint32_t p = 0; p < kParamCount; ++p)
			m_parameters[p] = m_engine.getParameter(static_cast<EParam>(p));
	}

	// The lines its audio thread left in the log go out with the instance.
	Plugin::~Plugin() { logging::flush(); }

	void Plugin::process(float** outputs, uint32_t channelCount, uint32_t sampleCount)
	{
		const logging::RealtimeScope realtime;
		{
			// The queue lock is held only for the swap, so addMidiEvent never waits for the engine
			// to render; events added after the swap belong to the next block.
			std::lock_guard lock(m_midiQueueMutex);
			m_midiIn.swap(m_midiProcessing);
		}
		{
			// Rendering, including the MIDI batch, runs under the same lock as every preset and
			// settings call, so those calls wait for a block to finish.
			Lock lock(m_engineMutex);
			m_engine.process(outputs, static_cast<int>(channelCount), static_cast<int>(sampleCount),
			                 m_midiProcessing.events());
		}
		// Emptied outside the engine lock so that the next swap hands addMidiEvent an empty queue.
		m_midiProcessing.clear();
	}

	void Plugin::addMidiEvent(const SMidiEvent& event)
	{
		std::lock_guard lock(m_midiQueueMutex);
		m_midiIn.add(event);
	}

	void Plugin::setSampleRate(float rate)
	{
		Lock lock(m_engineMutex);
		m_engine.setSamplerate(rate);
	}

	void Plugin::prepare(uint32_t channelCount, uint32_t maxBlockSize)
	{
		Lock lock(m_engineMutex);
		m_engine.prepare(channelCount, maxBlockSize);
	}

	uint32_t Plugin::getLatency() const
	{
		Lock lock(m_engineMutex);
		return m_engine.getLatency();
	}

	PlayMode Plugin::getPlayMode() const
	{
		Lock lock(m_engineMutex);
		return m_engine.getPlayMode();
	}

	void Plugin::setPlayMode(PlayMode mode)
	{
		Lock lock(m_engineMutex);
		m_engine.setPlayMode(mode);
	}

	Engine::Config Plugin::getConfig() const
	{
		Lock lock(m_engineMutex);
		return m_engine.getConfig();
	}

	void Plugin::setConfig(const Engine::Config& config)
	{
		Lock lock(m_engineMutex);
		m_engine.setConfig(config);
	}

	PluginType Plugin::getPluginType() const
	{
		Lock lock(m_engineMutex);
		return m_engine.getPluginType();
	}

	uint32_t Plugin::getSingleCount() const
	{
		Lock lock(m_engineMutex);
		return static_cast<uint32_t>(m_engine.getBanks().getSingles().size());
	}

	uint32_t Plugin::getMultiCount() const
	{
		Lock lock(m_engineMutex);
		return static_cast<uint32_t>(m_engine.getBanks().getMultis().size());
	}

	uint32_t Plugin::getCurrentSingleIndex() const
	{
		Lock lock(m_engineMutex);
		return m_engine.getBanks().getCurrentSingleIndex();
	}

	uint32_t Plugin::getCurrentMultiIndex() const
	{
		Lock lock(m_engineMutex);
		return m_engine.getBanks().getCurrentMultiIndex();
	}

	SinglePreset Plugin::getCurrentSingle() const
	{
		Lock lock(m_engineMutex);
		return m_engine.getBanks().getCurrentSingle();
	}

	MultiPreset Plugin::getCurrentMulti() const
	{
		Lock lock(m_engineMutex);
		return m_engine.getBanks().getCurrentMulti();
	}

	bool Plugin::getSingle(SinglePreset& out, uint32_t index) const
	{
		Lock lock(m_engineMutex);
		const std::vector<SinglePreset>& singles = m_engine.getBanks().getSingles();
		// An out-of-range index leaves out unchanged and returns false.
		if (index >= singles.size())
			return false;
		out = singles[index];
		return true;
	}

	bool Plugin::getMulti(MultiPreset& out, uint32_t index) const
	{
		Lock lock(m_engineMutex);
		const std::vector<MultiPreset>& multis = m_engine.getBanks().getMultis();
		if (index >= multis.size())
			return false;
		out = multis[index];
		return true;
	}

	// Range checks for stores and restores happen in the engine; its result is passed on
	// unchanged.
	bool Plugin::setSingle(uint32_t index, const SinglePreset& preset)
	{
		Lock lock(m_engineMutex);
		return m_engine.storeSingle(index, preset);
	}

	bool Plugin::setMulti(uint32_t index, const MultiPreset& preset)
	{
		Lock lock(m_engineMutex);
		return m_engine.storeMulti(index, preset);
	}

	bool Plugin::setSingles(uint32_t first, const std::vector<SinglePreset>& presets)
	{
		Lock lock(m_engineMutex);
		return m_engine.storeSingles(first, presets);
	}

	bool Plugin::setMultis(uint32_t first, const std::vector<MultiPreset>& presets)
	{
		Lock lock(m_engineMutex);
		return m_engine.storeMultis(first, presets);
	}

	void Plugin::setCurrentSingleName(const std::string& name)
	{
		Lock lock(m_engineMutex);
		m_engine.setCurrentSingleName(name);
	}

	void Plugin::setCurrentMultiName(const std::string& name)
	{
		Lock lock(m_engineMutex);
		m_engine.setCurrentMultiName(name);
	}

	bool Plugin::isSingleModified(uint32_t index) const
	{
		Lock lock(m_engineMutex);
		return m_engine.getBanks().isSingleModified(index);
	}

	bool Plugin::isMultiModified(uint32_t index) const
	{
		Lock lock(m_engineMutex);
		return m_engine.getBanks().isMultiModified(index);
	}

	bool Plugin::restoreFactorySingle(uint32_t index)
	{
		Lock lock(m_engineMutex);
		return m_engine.restoreFactorySingle(index);
	}

	bool Plugin::restoreFactoryMulti(uint32_t index)
	{
		Lock lock(m_engineMutex);
		return m_engine.restoreFactoryMulti(index);
	}

	bool Plugin::swapSources(uint32_t a, uint32_t b)
	{
		Lock lock(m_engineMutex);
		return m_engine.swapSources(a, b);
	}

	// The preset calls from here on follow the play mode: the multi bank in multi mode, the single
	// bank otherwise.
	uint32_t Plugin::getPresetCount() const
	{
		Lock lock(m_engineMutex);
		return m_engine.getPlayMode() == PlayMode::Multi ? getMultiCount() : getSingleCount();
	}

	uint32_t Plugin::getCurrentPresetIndex() const
	{
		Lock lock(m_engineMutex);
		const PresetBanks& banks = m_engine.getBanks();
		return m_engine.getPlayMode() == PlayMode::Multi ? banks.getCurrentMultiIndex() : banks.getCurrentSingleIndex();
	}

	std::string Plugin::getPresetName(uint32_t index) const
	{
		Lock lock(m_engineMutex);
		const PresetBanks& banks = m_engine.getBanks();
		if (m_engine.getPlayMode() == PlayMode::Multi)
			return index < banks.getMultis().size() ? banks.getMultis()[index].name : std::string();
		return index < banks.getSingles().size() ? banks.getSingles()[index].name : std::string();
	}

	bool Plugin::isPresetModified(uint32_t index) const
	{
		Lock lock(m_engineMutex);
		const PresetBanks& banks = m_engine.getBanks();
		return m_engine.getPlayMode() == PlayMode::Multi ? banks.isMultiModified(index) : banks.isSingleModified(index);
	}

	bool Plugin::restoreFactoryPreset(uint32_t index)
	{
		Lock lock(m_engineMutex);
		return m_engine.getPlayMode() == PlayMode::Multi ? m_engine.restoreFactoryMulti(index)
		                                                 : m_engine.restoreFactorySingle(index);
	}

	bool Plugin::setCurrentPresetIndex(uint32_t index)
	{
		Lock lock(m_engineMutex);
		return m_engine.getPlayMode() == PlayMode::Multi ? m_engine.setMulti(index) : m_engine.setSingle(index);
	}

	bool Plugin::sendPreset(uint32_t index, uint8_t target)
	{
		Lock lock(m_engineMutex);
		return m_engine.getPlayMode() == PlayMode::Multi ? m_engine.sendMulti(index, target)
		                                                 : m_engine.sendSingle(index, target);
	}

	// Fails when the index is out of range or encoding fails; on success out holds the bytes of
	// that one single.
	bool Plugin::getSingle(std::vector<uint8_t>& out, uint32_t index) const
	{
		SinglePreset single;
		return getSingle(single, index) && Sysex::writeSingle(out, single, 0, InternalUpper, 0);
	}

	bool Plugin::getMulti(std::vector<uint8_t>& out, uint32_t index) const
	{
		MultiPreset multi;
		return getMulti(multi, index) && Sysex::writeMulti(out, multi, 0, InternalUpper, 0);
	}

	// Only the first single found in the buffer is stored; any others are ignored.
	bool Plugin::setSingle(const std::vector<uint8_t>& in, uint32_t index)
	{
		std::vector<SinglePreset> found;
		return readFirst(found, in, &Sysex::SysexResult::singles) && setSingle(index, found.front());
	}

	bool Plugin::setMulti(const std::vector<uint8_t>& in, uint32_t index)
	{
		std::vector<MultiPreset> found;
		return readFirst(found, in, &Sysex::SysexResult::multis) && setMulti(index, found.front());
	}

	bool Plugin::getCurrentSingle(std::vector<uint8_t>& out) const { return getSingle(out, getCurrentSingleIndex()); }

	bool Plugin::setCurrentSingle(const std::vector<uint8_t>& in) { return setSingle(in, getCurrentSingleIndex()); }

	bool Plugin::getCurrentMulti(std::vector<uint8_t>& out) const { return getMulti(out, getCurrentMultiIndex()); }

	bool Plugin::setCurrentMulti(const std::vector<uint8_t>& in) { return setMulti(in, getCurrentMultiIndex()); }

	bool Plugin::getPreset(std::vector<uint8_t>& out, uint32_t index) const
	{
		return getPlayMode() == PlayMode::Multi ? getMulti(out, index) : getSingle(out, index);
	}

	bool Plugin::setPreset(const std::vector<uint8_t>& in, uint32_t index)
	{
		return getPlayMode() == PlayMode::Multi ? setMulti(in, index) : setSingle(in, index);
	}

	// Both the bank and the index follow the play mode read at the time of the call.
	bool Plugin::getCurrentPreset(std::vector<uint8_t>& out) const { return getPreset(out, getCurrentPresetIndex()); }

	bool Plugin::setCurrentPreset(const std::vector<uint8_t>& in) { return setPreset(in, getCurrentPresetIndex()); }

	// Host automation arrives on the audio thread.
	bool Plugin::setParameter(EParam param, float value)
	{
		const logging::RealtimeScope realtime;
		// Float equality against the cached value: a host repeating the same value gets false
		// before the engine lock is taken.
		auto& cached = m_parameters[static_cast<uint32_t>(param)];
		if (cached.load(std::memory_order_relaxed) == value)
			return false;
		// Stored before the engine is asked, so updateParameterFromEngine below finds a difference
		// only when the engine settled on another value, and the listener is not told back the
		// value the host just sent.
		cached.store(value, std::memory_order_relaxed);
		Lock lock(m_engineMutex);
		const bool accepted = m_engine.setParameter(param, value, true);
		if (accepted)
		{
			PluginToEditorEvent event;
			event.param = param;
			event.value = value;
			sendEditorEvent(event);
		}
		// The engine may keep another value (a parameter of the other play mode refused, the
		// play mode reported while it switches): that one is cached and told back.
		updateParameterFromEngine(param);
		return accepted;
	}

	std::string Plugin::getParameterName(EParam param)
	{
		// The display name joins the descriptor's prefix and name with no separator.
		const CParam& descriptor = g_params[param];
		return descriptor.m_prefix + descriptor.m_name;
	}

	std::string Plugin::getParameterLabel(EParam param) { return g_params[param].getUnitLabel(); }

	std::string Plugin::getParameterDisplay(EParam param) const
	{
		const CParam& descriptor = g_params[param];
		// The cached value is normalised, so it is mapped onto the parameter's own range before
		// formatting, e.g. with m_min 0 and m_range 127 a cached 0.5 is formatted from 63.5.
		return descriptor.formatValue(param, descriptor.m_min + getParameter(param) * descriptor.m_range);
	}

	bool Plugin::sendParameterChangeAsSysex(EParam param, float value) const
	{
		Lock lock(m_engineMutex);
		return m_engine.sendParameterAsSysex(param, value);
	}

	// Reconciles one cache slot with the engine; the editor event and the listener call go out
	// only when the value differs, so an unchanged parameter costs one read and one compare.
	void Plugin::updateParameterFromEngine(EParam param)
	{
		const float value = m_engine.getParameter(param);
		auto& cached = m_parameters[static_cast<uint32_t>(param)];
		if (cached.load(std::memory_order_relaxed) == value)
			return;
		cached.store(value, std::memory_order_relaxed);
		PluginToEditorEvent event;
		event.param = param;
		event.value = value;
		sendEditorEvent(event);
		m_listener->onParameterChanged(param, value);
	}

	void Plugin::updateParametersFromEngine()
	{
		for (uint32_t p = 0; p < kParamCount; ++p)
			updateParameterFromEngine(static_cast<EParam>(p));
	}

	template <typename Preset>
	bool Plugin::search(std::vector<uint32_t>& out, const std::string& text, uint32_t maxResults,
	                    const std::vector<Preset>& bank) const
	{
		// Case-insensitive substring match over names in bank order, stopping once maxResults
		// indices are collected.
		const std::string wanted = lowerCase(text);
		out.clear();
		Lock lock(m_engineMutex);
		// Capped by the bank size so a large maxResults reserves no more room than can be filled.
		out.reserve(std::min<size_t>(maxResults, bank.size()));
		for (uint32_t i = 0; i < bank.size(); ++i)
		{
			if (lowerCase(bank[i].name).find(wanted) == std::string::npos)
				continue;
			out.push_back(i);
			if (out.size() >= maxResults)
				break;
		}
		return !out.empty();
	}

	bool Plugin::searchSingles(std::vector<uint32_t>& out, const std::string& text, uint32_t maxResults) const
	{
		return search(out, text, maxResults, m_engine.getBanks().getSingles());
	}

	bool Plugin::searchMultis(std::vector<uint32_t>& out, const std::string& text, uint32_t maxResults) const
	{
		return search(out, text, maxResults, m_engine.getBanks().getMultis());
	}

	bool Plugin::getState(std::vector<uint8_t>& out)
	{
		Lock lock(m_engineMutex);
		return m_engine.saveState(out);
	}

	bool Plugin::setState(const std::vector<uint8_t>& in)
	{
		// An empty buffer is refused before the lock is taken or the engine touched.
		if (in.empty())
			return false;
		Lock lock(m_engineMutex);
		const bool restored = m_engine.loadState(in);
		// The stored values replace the ones the restored presets brought, without a
		// notification of their own: the cache, the editor and the host learn them here.
		updateParametersFromEngine();
		return restored;
	}

	void Plugin::setEditor(IEditor* editor)
	{
		Lock lock(m_engineMutex);
		m_editor = editor;
	}

	// m_editor is assigned under the engine lock; with no editor attached, events are dropped.
	void Plugin::sendEditorEvent(const PluginToEditorEvent& event) const
	{
		if (m_editor)
			m_editor->onEvent(event);
	}

	void Plugin::postEvent(EventType type, uint32_t index, uint32_t count) const
	{
		PluginToEditorEvent event;
		event.type = type;
		event.index = index;
		event.count = count;
		sendEditorEvent(event);
	}

	// A new active preset changes many values at once, so the whole cache is refreshed before the
	// listener and the editor learn the new index.
	void Plugin::onActiveSingleChanged(uint32_t index)
	{
		updateParametersFromEngine();
		m_listener->onActiveSingleChanged(index);
		postEvent(EventType::ActiveSingleChanged, index);
	}

	void Plugin::onActiveMultiChanged(uint32_t index)
	{
		updateParametersFromEngine();
		m_listener->onActiveMultiChanged(index);
		postEvent(EventType::ActiveMultiChanged, index);
	}

	// Unlike the change of active preset, a modification is reported to the editor before the
	// listener.
	void Plugin::onActiveSingleModified(uint32_t index)
	{
		updateParametersFromEngine();
		postEvent(EventType::ActiveSingleModified, index);
		m_listener->onActiveSingleModified(index);
	}

	void Plugin::onActiveMultiModified(uint32_t index)
	{
		updateParametersFromEngine();
		postEvent(EventType::ActiveMultiModified, index);
		m_listener->onActiveMultiModified(index);
	}

	// Notifications about bank entries refresh no parameter values; they only pass the index, or
	// the first index and count, on.
	void Plugin::onSingleModified(uint32_t index)
	{
		postEvent(EventType::SingleModified, index);
		m_listener->onSingleModified(index);
	}

	void Plugin::onSinglesModified(uint32_t first, uint32_t count)
	{
		postEvent(EventType::SinglesModified, first, count);
		m_listener->onSinglesModified(first, count);
	}

	void Plugin::onMultiModified(uint32_t index)
	{
		postEvent(EventType::MultiModified, index);
		m_listener->onMultiModified(index);
	}

	void Plugin::onMultisModified(uint32_t first, uint32_t count)
	{
		postEvent(EventType::MultisModified, first, count);
		m_listener->onMultisModified(first, count);
	}

	// The reported value is ignored; the engine is read again so the cache holds what the engine
	// finally kept.
	void Plugin::onParameterChanged(EParam param, float) { updateParameterFromEngine(param); }

	// Outgoing MIDI and the custom state data pass straight to the listener.
	void Plugin::sendMidi(const SMidiEvent& event) { m_listener->sendMidi(event); }

	void Plugin::serializeCustomData(std::vector<uint8_t>& out) { m_listener->serializeCustomData(out); }

	void Plugin::deserializeCustomData(const std::vector<uint8_t>& in) { m_listener->deserializeCustomData(in); }

	void Plugin::onPlayModeChanged()
	{
		updateParameterFromEngine(Param_Mode);
		postEvent(EventType::PlayModeChanged);
		m_listener->onPlayModeChanged();
	}

	void Plugin::onConfigChanged()
	{
		m_listener->onConfigChanged();
		postEvent(EventType::ConfigChanged);
	}
}
