#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A plug-in binary loaded and driven the way a host drives it. Used by the render
// tool and by the validation runs; one implementation per plug-in interface.
namespace pluginhost
{
	struct MidiEvent
	{
		int32_t offset = 0; // sample in the block
		uint8_t status = 0;
		uint8_t data1 = 0;
		uint8_t data2 = 0;
		std::vector<uint8_t> sysex; // F0 .. F7; when not empty the event is this message
	};

	struct ParameterInfo
	{
		uint32_t id = 0; // the interface's own identifier (the index where it has none)
		std::string title;
		std::string units;
		double defaultNormalized = 0.0;
		int32_t stepCount = 0; // 0: continuous
		bool automatable = false;
		bool readOnly = false;
		bool isProgramChange = false;
		bool midiMapped = false; // carries a MIDI controller: its value follows the MIDI stream, not the state
	};

	// A plug-in's editor as a host shows it: embedded in one of the host's X11 windows,
	// on the host's UI thread.
	class IHostedEditor
	{
	public:
		virtual ~IHostedEditor() = default;

		// Embeds the editor in the X11 window `parent`; false when the plug-in refuses.
		virtual bool open(uint32_t parent) = 0;
		virtual void close() = 0;
		// The editor's size in pixels; false when the plug-in does not say.
		virtual bool size(int32_t& width, int32_t& height) = 0;
		// The host's window was given this size: the editor takes it, or the size it corrects
		// it to (written back). False when the editor cannot be resized by the host.
		virtual bool requestSize(int32_t& width, int32_t& height) = 0;
		// Whether the editor needs the host's periodic idle calls (it has no run loop of the host's).
		virtual bool wantsIdle() const = 0;
		virtual void idle() = 0;
		// Parameter changes (identifier or index, normalised value) the plug-in reported
		// since the last call.
		virtual std::vector<std::pair<uint32_t, double>> takeEdits() = 0;

		// Called when the plug-in asks for its window to take a new size; answers whether
		// the host did.
		std::function<bool(int32_t width, int32_t height)> onResizeRequest;
	};

	// The loop of a host's UI thread, for hosts that run one (the editor host): VST3
	// plug-ins get their timers and file descriptors served there. Without one, their timers
	// follow the rendered time.
	class IUiRunLoop
	{
	public:
		virtual ~IUiRunLoop() = default;
		// 0 on failure.
		virtual uint64_t watch(int fd, std::function<void()> readable) = 0;
		virtual void unwatch(uint64_t id) = 0;
		virtual uint64_t startTimer(uint32_t milliseconds, std::function<void()> fire) = 0;
		virtual void stopTimer(uint64_t id) = 0;
	};

	// Set before any plug-in is loaded; null goes back to the rendered time.
	void setUiRunLoop(IUiRunLoop* loop);

	class IHostedPlugin
	{
	public:
		virtual ~IHostedPlugin() = default;

		virtual std::string name() const = 0;
		// An instrument plays notes; an effect (false) works on its audio inputs.
		virtual bool isInstrument() const = 0;
		// Prepares processing; false when the plug-in refuses the set-up. The main output
		// bus is active, and further buses until `outputCount` channels are there.
		virtual bool setup(double sampleRate, int32_t maxBlockSize, int32_t outputCount) = 0;
		// The same with the output buses chosen one by one (entry i for bus i, missing
		// entries inactive); the active buses' channels make outputCount() in bus order.
		virtual bool setupBuses(double sampleRate, int32_t maxBlockSize,
		                        const std::vector<bool>& activeOutputBuses) = 0;
		virtual int32_t outputBusCount() const = 0;
		virtual int32_t outputCount() const = 0;
		// The channels of the active input buses (of the inputs for VST 2.4).
		virtual int32_t inputCount() const = 0;

		virtual int32_t parameterCount() const = 0;
		virtual ParameterInfo parameterInfo(int32_t index) const = 0;
		virtual double getParameter(int32_t index) const = 0;
		// Takes effect at the start of the next processed block.
		virtual void setParameter(int32_t index, double normalized) = 0;
		virtual std::string parameterText(int32_t index, double normalized) const = 0;

		virtual int32_t programCount() const = 0;
		virtual std::string programName(int32_t index) const = 0;
		virtual bool setProgram(int32_t index) = 0;

		// Renders one block; `outputs` holds outputCount() channels of `sampleCount` samples,
		// `inputs` inputCount() channels, or is null for silent inputs.
		virtual void process(const std::vector<MidiEvent>& events, const float* const* inputs, float** outputs,
		                     int32_t sampleCount) = 0;
		void process(const std::vector<MidiEvent>& events, float** outputs, int32_t sampleCount)
		{
			process(events, nullptr, outputs, sampleCount);
		}
		// MIDI the plug-in sent during the last process call.
		virtual std::vector<MidiEvent> takeMidiOutput() = 0;

		virtual bool saveState(std::vector<uint8_t>& state) = 0;
		virtual bool loadState(const std::vector<uint8_t>& state) = 0;

		// The plug-in's editor, not yet open; null when it has none. At most one at a time.
		virtual std::unique_ptr<IHostedEditor> createEditor() = 0;
	};

	// Load a VST3 bundle (or its shared library) / a VST 2.4 shared library. On failure
	// the result is empty and `error` says why.
	std::unique_ptr<IHostedPlugin> loadVst3(const std::string& path, std::string& error);
	std::unique_ptr<IHostedPlugin> loadVst2(const std::string& path, std::string& error);

	// The interface a plug-in file speaks, told by its name as hosts tell it: a .vst3
	// bundle, or a module inside one, is VST3; any other shared library is VST 2.4.
	enum class PluginKind
	{
		Vst3,
		Vst2,
	};
	PluginKind pluginKind(const std::string& path);
	// loadVst3 or loadVst2, after pluginKind.
	std::unique_ptr<IHostedPlugin> loadPlugin(const std::string& path, std::string& error);
}
