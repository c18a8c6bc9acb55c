#include "renderer.h"

#include "pluginhost/pluginHost.h"
#include "velklib/velkengine.h"
#include "velklib/silentEngineListener.h"

namespace render
{
	namespace
	{
		class EngineRenderer : public Renderer
		{
		public:
			explicit EngineRenderer(double rate) : m_engine(&m_listener, velklib::PluginType::Vst3)
			{
				m_engine.setSamplerate(static_cast<float>(rate));
			}

			bool selectPreset(uint32_t index, bool multi) override
			{
				if (!multi)
					return m_engine.setSingle(index);
				m_engine.setPlayMode(velklib::PlayMode::Multi);
				return m_engine.setMulti(index);
			}

			bool setParameter(uint32_t id, float value) override
			{
				return id < velklib::kParamCount &&
				       m_engine.setParameter(static_cast<velklib::EParam>(id), value, true);
			}

			void process(const std::vector<BlockEvent>& events, float** outputs, int channelCount,
			             int sampleCount) override
			{
				m_events.clear();
				for (const BlockEvent& e : events)
					m_events.push_back({e.event->status, e.event->data1, e.event->data2, e.event->sysex, e.offset});
				m_engine.process(outputs, channelCount, sampleCount, m_events);
			}

			bool canStop(bool, double) override { return m_engine.getActiveVoiceCount() == 0; }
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
			PluginRenderer(std::unique_ptr<pluginhost::IHostedPlugin> plugin, pluginhost::PluginKind kind)
			    : m_plugin(std::move(plugin)), m_kind(kind),
			      m_noOutputs(static_cast<size_t>(m_plugin->outputCount()), &m_unused)
			{}

			bool selectPreset(uint32_t index, bool multi) override
			{
				uint32_t program = index;
				if (m_kind == pluginhost::PluginKind::Vst2)
					m_plugin->setParameter(velklib::Param_Mode, multi ? 1.0 : 0.0);
				else if (multi)
					program += velklib::PresetBanks::singleCount();
				if (!m_plugin->setProgram(static_cast<int32_t>(program)))
					return false;
				flushParameters();
				return true;
			}

			bool setParameter(uint32_t id, float value) override
			{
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

			void process(const std::vector<BlockEvent>& events, float** outputs, int, int sampleCount) override
			{
				m_events.clear();
				for (const BlockEvent& e : events)
					m_events.push_back({e.offset, e.event->status, e.event->data1, e.event->data2, e.event->sysex});
				m_plugin->process(m_events, outputs, sampleCount);
			}

			// A plug-in does not tell whether a voice still sounds: a second of silence ends it.
			bool canStop(bool lastBlockSilent, double blockSeconds) override
			{
				m_silentSeconds = lastBlockSilent ? m_silentSeconds + blockSeconds : 0.0;
				return m_silentSeconds >= 1.0;
			}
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
		};
	}

	std::unique_ptr<Renderer> makeEngineRenderer(double rate) { return std::make_unique<EngineRenderer>(rate); }

	std::unique_ptr<Renderer> makePluginRenderer(const std::string& path, double rate, int blockSize, int outputs,
	                                             std::string& error)
	{
		auto plugin = pluginhost::loadPlugin(path, error);
		if (!plugin)
			return nullptr;
		if (!plugin->setup(rate, blockSize, outputs) || plugin->outputCount() != outputs)
		{
			error = "the plug-in refuses " + std::to_string(outputs) + " outputs at " + std::to_string(rate) + " Hz";
			return nullptr;
		}
		return std::make_unique<PluginRenderer>(std::move(plugin), pluginhost::pluginKind(path));
	}
}
