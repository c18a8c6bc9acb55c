/*
 * Adapts two sound sources to the Renderer interface: the engine linked in directly, and a hosted
 * instrument plug-in. EngineRenderer passes presets, parameters and blocks to velklib::Engine,
 * turning each BlockEvent into the engine's MIDI event type. PluginRenderer does the same through
 * pluginhost: it maps preset numbers to programs and pushes parameter changes through with an
 * empty block. Both clear and refill one event vector per block. makePluginRenderer checks the
 * path, loads the plug-in, insists on an instrument and settles the outputs before it builds a
 * PluginRenderer.
 */
#include "renderer.h"

#include "pluginhost/pluginHost.h"
#include "toolbase/files.h"
#include "velklib/velkengine.h"
#include "velklib/silentEngineListener.h"

#include <algorithm>

namespace render
{
	namespace
	{
		class EngineRenderer : public Renderer
		{
		public:
			// m_listener is declared before m_engine, so it is constructed first and its address
			// is valid when the engine receives it.
			explicit EngineRenderer(double rate) : m_engine(&m_listener, velklib::PluginType::Vst3)
			{
				m_engine.setSamplerate(static_cast<float>(rate));
			}

			bool selectPreset(uint32_t index, bool multi) override
			{
				// A single is selected without touching the play mode here; a multi first switches
				// the engine to multi mode.
				if (!multi)
					return m_engine.setSingle(index);
				m_engine.setPlayMode(velklib::PlayMode::Multi);
				return m_engine.setMulti(index);
			}

			bool setParameter(uint32_t id, float value) override
			{
				// Ids at or past kParamCount are refused before the cast, so no out-of-range
				// EParam value reaches the engine.
				return id < velklib::kParamCount &&
				       m_engine.setParameter(static_cast<velklib::EParam>(id), value, true);
			}

			void process(const std::vector<BlockEvent>& events, float** outputs, int channelCount,
			             int sampleCount) override
			{
				// The sysex bytes are copied into each engine event, because the span only refers
				// to the song's shared buffer.
				m_events.clear();
				for (const BlockEvent& e : events)
					m_events.push_back(
					    {e.event->status, e.event->data1, e.event->data2, {e.sysex.begin(), e.sysex.end()}, e.offset});
				m_engine.process(outputs, channelCount, sampleCount, m_events);
			}

			// The engine counts its voices, so block silence and length play no part: rendering
			// may end once no voice sounds.
			bool canStop(bool, double) override { return m_engine.getActiveVoiceCount() == 0; }

			std::string playState() const override
			{
				const velklib::PresetBanks& banks = m_engine.getBanks();
				if (m_engine.getPlayMode() == velklib::PlayMode::Multi)
					return "multi mode with multi " + std::to_string(banks.getCurrentMultiIndex()) + " (" +
					       banks.getCurrentMulti().name + ")";
				return "single mode with single " + std::to_string(banks.getCurrentSingleIndex()) + " (" +
				       banks.getCurrentSingle().name + ")";
			}
			// The engine renderer has no state to store: saving and loading always report failure.
			bool saveState(std::vector<uint8_t>&) override { return false; }
			bool loadState(const std::vector<uint8_t>&) override { return false; }

		private:
			velklib::SilentEngineListener m_listener;
			velklib::Engine m_engine;
			std::vector<velklib::SMidiEvent> m_events;
		};

		// Presets are the plug-in's programs: for VST3 every single, then every multi; for
		// VST 2.4 those of the play mode, which its parameter switches.
		class PluginRenderer : public Renderer
		{
		public:
			// m_noOutputs holds one pointer per plug-in output, all to m_unused, for the
			// zero-sample flush blocks. m_outputs is sized the same and refilled each block.
			// m_plugin is declared first, so it is set before both use it.
			PluginRenderer(std::unique_ptr<pluginhost::IHostedPlugin> plugin, pluginhost::PluginKind kind)
			    : m_plugin(std::move(plugin)), m_kind(kind),
			      m_noOutputs(static_cast<size_t>(m_plugin->outputCount()), &m_unused),
			      m_outputs(static_cast<size_t>(m_plugin->outputCount()))
			{}

			bool selectPreset(uint32_t index, bool multi) override
			{
				uint32_t program = index;
				// VST 2.4 switches play mode with its parameter and keeps the index. VST3 puts
				// every multi after all singles, so multi 3 becomes program singleCount() + 3.
				if (m_kind == pluginhost::PluginKind::Vst2)
					m_plugin->setParameter(velklib::Param_Mode, multi ? 1.0 : 0.0);
				else if (multi)
					program += velklib::PresetBanks::singleCount();
				if (!m_plugin->setProgram(static_cast<int32_t>(program)))
					return false;
				// The flush makes the new program and mode take effect before the first audio
				// block.
				flushParameters();
				return true;
			}

			bool setParameter(uint32_t id, float value) override
			{
				// The plug-in addresses parameters by index, so the engine id is looked up among
				// the parameter infos. No parameter with that id gives false.
				for (int32_t index = 0; index < m_plugin->parameterCount(); ++index)
				{
					if (m_plugin->parameterInfo(index).id == id)
					{
						m_plugin->setParameter(index, value);
						flushParameters();
						return true;
					}
				}
				return false;
			}

			// The plug-in's first outputs fill the channels; a single one fills them all, and
			// outputs beyond the channels play into scratch.
			void process(const std::vector<BlockEvent>& events, float** outputs, int channelCount,
			             int sampleCount) override
			{
				m_events.clear();
				for (const BlockEvent& e : events)
					m_events.push_back(
					    {e.offset, e.event->status, e.event->data1, e.event->data2, {e.sysex.begin(), e.sysex.end()}});
				// Scratch has room for every output, though only outputs past channelCount write
				// into it.
				m_scratch.resize(m_outputs.size() * static_cast<size_t>(sampleCount));
				// Example: four outputs and two channels give outputs 0 and 1 the caller's
				// buffers, and outputs 2 and 3 the scratch at offsets 2·n and 3·n samples.
				for (size_t i = 0; i < m_outputs.size(); ++i)
					m_outputs[i] = static_cast<int>(i) < channelCount
					                   ? outputs[i]
					                   : m_scratch.data() + i * static_cast<size_t>(sampleCount);
				m_plugin->process(m_events, m_outputs.data(), sampleCount);
				// This runs only when the plug-in has fewer outputs than channels, which
				// makePluginRenderer allows only for one output. With one output and two channels,
				// channel 1 gets a copy of channel 0.
				for (int channel = static_cast<int>(m_outputs.size()); channel < channelCount; ++channel)
					std::copy_n(outputs[0], sampleCount, outputs[channel]);
			}

			// A plug-in does not tell whether a voice still sounds: a second of silence ends it.
			bool canStop(bool lastBlockSilent, double blockSeconds) override
			{
				// Silent blocks add up and any sounding block resets the count. With 512-sample
				// blocks at 48 kHz, about 94 silent blocks in a row end rendering.
				m_silentSeconds = lastBlockSilent ? m_silentSeconds + blockSeconds : 0.0;
				return m_silentSeconds >= 1.0;
			}
			std::string playState() const override { return {}; }
			bool saveState(std::vector<uint8_t>& state) override { return m_plugin->saveState(state); }
			bool loadState(const std::vector<uint8_t>& state) override { return m_plugin->loadState(state); }

		private:
			// Parameter changes reach a plug-in with its next block: an empty block applies
			// them in the order they were made, before any audio.
			void flushParameters() { m_plugin->process({}, m_noOutputs.data(), 0); }

			std::unique_ptr<pluginhost::IHostedPlugin> m_plugin;
			pluginhost::PluginKind m_kind;
			float m_unused = 0.0f; // an empty block writes no sample
			std::vector<float*> m_noOutputs;
			double m_silentSeconds = 0.0;
			std::vector<pluginhost::MidiEvent> m_events;
			std::vector<float*> m_outputs;
			std::vector<float> m_scratch;
		};

		std::string outputs(int count) { return std::to_string(count) + (count == 1 ? " output" : " outputs"); }
	}

	std::unique_ptr<Renderer> makeEngineRenderer(double rate) { return std::make_unique<EngineRenderer>(rate); }

	std::unique_ptr<Renderer> makePluginRenderer(const std::string& path, double rate, int blockSize, int channels,
	                                             std::string& error)
	{
		// The third argument tells the check whether the path names a VST3 plug-in.
		if (!toolbase::checkInputPath(path, "a plug-in", pluginhost::pluginKind(path) == pluginhost::PluginKind::Vst3,
		                              error))
			return nullptr;
		auto plugin = pluginhost::loadPlugin(path, error);
		if (!plugin)
			return nullptr;
		// Effects are refused even though they load, since rendering needs a plug-in that plays
		// MIDI.
		if (!plugin->isInstrument())
		{
			error = path + " is an effect, not an instrument";
			return nullptr;
		}
		// A plug-in that has other outputs than asked for offers its main ones.
		if ((!plugin->setup(rate, blockSize, channels) || plugin->outputCount() != channels) &&
		    !plugin->setupBuses(rate, blockSize, {true}))
		{
			error = "the plug-in refuses to play at " + std::to_string(static_cast<int>(rate)) + " Hz";
			return nullptr;
		}
		// After setup or setupBuses the count may differ from `channels`. One output is accepted
		// and copied to every channel. Fewer than `channels` otherwise is refused. Extra outputs
		// are allowed and play into scratch.
		const int available = plugin->outputCount();
		if (available != 1 && available < channels)
		{
			error = "the plug-in has " + outputs(available) + ", " + std::to_string(channels) + " needed";
			return nullptr;
		}
		return std::make_unique<PluginRenderer>(std::move(plugin), pluginhost::pluginKind(path));
	}
}
