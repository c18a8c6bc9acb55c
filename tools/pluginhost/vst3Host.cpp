/*
 * Loads a VST3 module from a bundle folder or a plain file, takes the first audio module class its
 * factory lists, and creates and initialises that class's component and edit controller, then
 * presents them as an IHostedPlugin. open must succeed before setup or setupBuses, and those must
 * succeed before process does anything. process applies restart flags gathered by the component
 * handler, cuts the block to the set-up size, turns MIDI into VST3 events and parameter changes,
 * and mirrors the resulting values into the controller. Parameter edits from other threads wait in
 * a mutex-guarded map until the next block. A process-wide run loop, and a host application
 * object, are shared by every instance; setUiRunLoop can hand timers and descriptors to the host's
 * own loop.
 */
#include "base/midi.h"
#include "pluginhost/library.h"
#include "pluginhost/pluginHost.h"
#include "pluginhost/vst3HostObjects.h"

#include "platform/vst3/vst3Object.h"
#include "platform/vst3/vst3Stream.h"
#include "platform/vst3/vst3Strings.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>

// The VST3 side of the host: loads a bundle, finds the component and its controller,
// and drives them through the same calls, in the same order, as a host does.
namespace pluginhost
{
	namespace
	{
		using namespace vst3;
		using namespace vst3objects;

		// Set by setUiRunLoop. Only registrations made while it is non-null go to the host's loop;
		// earlier ones stay in HostRunLoop's own lists and keep running on rendered time.
		IUiRunLoop* g_uiRunLoop = nullptr;

		// The UI thread's run loop, one per process as in a real host. Timers run on the
		// rendered time: process() advances it after every block. With a UI run loop of the
		// host's, that loop serves timers and descriptors instead.
		class HostRunLoop : public HostOwned<Linux::IRunLoop>
		{
		public:
			// A function-local static, built on first use and shared by every plug-in instance;
			// PlugFrame and HostApplication both hand it out when asked for the run loop
			// interface.
			static HostRunLoop& instance()
			{
				static HostRunLoop runLoop;
				return runLoop;
			}

			// With a UI loop, the descriptor is watched there and the returned id is kept per
			// handler, so unregisterEventHandler can stop the watch. A watch id of 0 counts as
			// failure.
			tresult registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
			{
				if (!handler)
					return kInvalidArgument;
				if (g_uiRunLoop)
				{
					const uint64_t id = g_uiRunLoop->watch(fd, [handler, fd] { handler->onFDIsSet(fd); });
					if (id == 0)
						return kResultFalse;
					m_uiWatches[handler] = id;
					return kResultOk;
				}
				m_eventHandlers.push_back(handler);
				return kResultOk;
			}

			// UI-loop watches are searched first, then the local list, so a handler is found
			// whichever way it was registered; one registered neither way gives kInvalidArgument.
			tresult unregisterEventHandler(Linux::IEventHandler* handler) override
			{
				if (const auto watch = m_uiWatches.find(handler); watch != m_uiWatches.end())
				{
					g_uiRunLoop->unwatch(watch->second);
					m_uiWatches.erase(watch);
					return kResultOk;
				}
				const auto found = std::find(m_eventHandlers.begin(), m_eventHandlers.end(), handler);
				if (found == m_eventHandlers.end())
					return kInvalidArgument;
				m_eventHandlers.erase(found);
				return kResultOk;
			}

			// A zero interval is refused because advance would fire such a timer endlessly:
			// subtracting 0 never brings elapsed below the interval. A local timer starts at 0
			// elapsed, so it first fires once a whole interval of rendered time has passed.
			tresult registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
			{
				if (!handler || milliseconds == 0)
					return kInvalidArgument;
				if (g_uiRunLoop)
				{
					m_uiTimers[handler] =
					    g_uiRunLoop->startTimer(static_cast<uint32_t>(milliseconds), [handler] { handler->onTimer(); });
					return kResultOk;
				}
				m_timers.push_back({handler, static_cast<double>(milliseconds), 0.0});
				return kResultOk;
			}

			// As with descriptors, the UI loop's timers are searched before the local list;
			// std::find_if removes only the first local entry for the handler.
			tresult unregisterTimer(Linux::ITimerHandler* handler) override
			{
				if (const auto timer = m_uiTimers.find(handler); timer != m_uiTimers.end())
				{
					g_uiRunLoop->stopTimer(timer->second);
					m_uiTimers.erase(timer);
					return kResultOk;
				}
				const auto found = std::find_if(m_timers.begin(), m_timers.end(),
				                                [&](const Timer& timer) { return timer.handler == handler; });
				if (found == m_timers.end())
					return kInvalidArgument;
				m_timers.erase(found);
				return kResultOk;
			}

			// Fires every timer as often as its interval fits into the time that passed.
			void advance(double milliseconds)
			{
				// Time is added only to timers that exist now; one registered from inside a
				// handler below starts at 0 and cannot fire during this call. Example: a 16 ms
				// timer and 1024-sample blocks at 44100 Hz (23.22 ms each) fire once per block,
				// leaving 7.22 ms, then 14.44 ms, carried to the next call.
				for (auto& timer : m_timers)
					timer.elapsed += milliseconds;
				// A timer handler may register or unregister timers: look each up again.
				for (bool fired = true; fired;)
				{
					fired = false;
					for (auto& timer : m_timers)
					{
						if (timer.elapsed < timer.interval)
							continue;
						timer.elapsed -= timer.interval;
						timer.handler->onTimer();
						fired = true;
						// Leaving the range-for after every firing matters: the handler may have
						// added or erased timers, which can invalidate the loop's iterators. Each
						// pass fires one due timer once, and the outer loop repeats until no timer
						// is due.
						break;
					}
				}
			}

		private:
			// elapsed keeps the remainder between advance calls, so intervals that do not divide
			// the block length still fire on average at their rate.
			struct Timer
			{
				Linux::ITimerHandler* handler;
				double interval; // milliseconds
				double elapsed;
			};

			std::vector<Linux::IEventHandler*> m_eventHandlers;
			std::vector<Timer> m_timers;
			// The ids returned by the UI loop's watch and startTimer, per handler, for unwatch and
			// stopTimer.
			std::map<Linux::IEventHandler*, uint64_t> m_uiWatches;
			std::map<Linux::ITimerHandler*, uint64_t> m_uiTimers;
		};

		// The host's window for a plug view: resizes go through the host first.
		class PlugFrame : public HostOwned<IPlugFrame>
		{
		public:
			// Holds the editor by reference; the editor owns this frame as a member, so the frame
			// never outlives it.
			explicit PlugFrame(IHostedEditor& editor) : m_editor(editor) {}

			// A view asks its frame for the run loop interface; the answer is the process-wide run
			// loop, not a per-view one.
			tresult queryInterface(const TUID iid, void** obj) override
			{
				if (Linux::IRunLoop::iid.matches(iid))
					return HostRunLoop::instance().queryInterface(iid, obj);
				return HostOwned::queryInterface(iid, obj);
			}

			// The editor's onResizeRequest, when set, may refuse the size, and then the view is
			// left as it is. Otherwise, or when none is set, the view is told its new size through
			// onSize and that result is returned.
			tresult resizeView(IPlugView* view, ViewRect* newSize) override
			{
				if (!view || !newSize)
					return kInvalidArgument;
				if (m_editor.onResizeRequest && !m_editor.onResizeRequest(newSize->getWidth(), newSize->getHeight()))
					return kResultFalse;
				return view->onSize(newSize);
			}

		private:
			IHostedEditor& m_editor;
		};

		// A plug view in the host's window, with the plug frame that offers the run loop.
		class Vst3Editor : public IHostedEditor
		{
		public:
			// m_frame gets *this before the editor is fully built; PlugFrame only stores the
			// reference, so that is enough.
			Vst3Editor(IPtr<IEditController> controller, ComponentHandler& handler)
			    : m_controller(std::move(controller)), m_handler(handler), m_frame(*this)
			{}
			// Closing here detaches the view from the frame before the members, the frame among
			// them, are destroyed.
			~Vst3Editor() override { close(); }

			// createView's result is adopted into m_view. Only X11 embedding is offered. The frame
			// is set before attached so the view can find the run loop while it attaches. On
			// failure the frame is cleared and the view released, leaving the editor closed so
			// open can be tried again.
			bool open(uint32_t parent) override
			{
				m_view = IPtr<IPlugView>::adopt(m_controller->createView("editor"));
				if (!m_view || m_view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue)
					return false;
				m_view->setFrame(&m_frame);
				if (m_view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(parent)),
				                     kPlatformTypeX11EmbedWindowID) != kResultOk)
				{
					m_view->setFrame(nullptr);
					m_view.reset();
					return false;
				}
				return true;
			}

			// Undoes open in reverse: removed, then the frame cleared, then the view released.
			// Calling it twice, or before open, does nothing.
			void close() override
			{
				if (!m_view)
					return;
				m_view->removed();
				m_view->setFrame(nullptr);
				m_view.reset();
			}

			// Fails when no view is open or getSize does not answer kResultOk; width and height
			// are then left untouched.
			bool size(int32_t& width, int32_t& height) override
			{
				ViewRect rect;
				if (!m_view || m_view->getSize(&rect) != kResultOk)
					return false;
				width = rect.getWidth();
				height = rect.getHeight();
				return true;
			}

			// width and height are in and out. The view may adjust the rect through
			// checkSizeConstraint, whose answer is not checked. After onSize the size is read
			// back, so the caller gets what the view took rather than what was asked.
			bool requestSize(int32_t& width, int32_t& height) override
			{
				if (!m_view || m_view->canResize() != kResultTrue)
					return false;
				ViewRect rect{0, 0, width, height};
				m_view->checkSizeConstraint(&rect);
				if (m_view->onSize(&rect) != kResultOk)
					return false;
				return size(width, height);
			}

			// VST3 views are driven by the run loop's timers and descriptors, not by idle calls.
			bool wantsIdle() const override { return false; }
			void idle() override {}

			// Converts the handler's pending edits into the harness's (id, value) pairs; taking
			// them is left to the handler.
			std::vector<std::pair<uint32_t, double>> takeEdits() override
			{
				std::vector<std::pair<uint32_t, double>> edits;
				for (const auto& [id, value] : m_handler.takeEdits())
					edits.emplace_back(id, value);
				return edits;
			}

		private:
			IPtr<IEditController> m_controller;
			ComponentHandler& m_handler;
			PlugFrame m_frame;
			IPtr<IPlugView> m_view;
		};

		// One per process, like the host's own: factories shared by several instances keep it.
		class HostApplication : public HostOwned<IHostApplication>
		{
		public:
			// A function-local static, so the same object is the context for the factory, the
			// component and the controller of every instance.
			static HostApplication& instance()
			{
				static HostApplication host;
				return host;
			}

			// Same rule as PlugFrame: the run loop interface is answered by the shared run loop.
			tresult queryInterface(const TUID iid, void** obj) override
			{
				if (Linux::IRunLoop::iid.matches(iid))
					return HostRunLoop::instance().queryInterface(iid, obj);
				return HostOwned::queryInterface(iid, obj);
			}

			tresult getName(String128 name) override
			{
				copyString128(name, "Velkora plug-in host");
				return kResultOk;
			}

			// Every class request is refused through noInterface, whatever cid and iid are asked
			// for.
			tresult createInstance(TUID cid, TUID iid, void** obj) override { return noInterface(obj); }
		};

		// Value-initialising the whole Event leaves busIndex, flags and the other header fields at
		// 0; callers fill only the union member for the type.
		Event blankEvent(int32 offset, Event::EventTypes type)
		{
			Event event{};
			event.sampleOffset = offset;
			event.type = type;
			return event;
		}

		// The module of a bundle folder (a trailing separator allowed), or the path itself
		// when it is no folder; empty with `error` naming the file looked for when the
		// bundle has none.
		std::filesystem::path modulePath(std::filesystem::path path, std::string& error)
		{
			// Normalising keeps a trailing separator as an empty filename, which the next step
			// removes, so the stem is the bundle name. Example: "/p/Foo.vst3/" becomes
			// "/p/Foo.vst3", and the library looked for is "Foo.so".
			path = path.lexically_normal();
			if (!path.has_filename() && path.has_parent_path())
				path = path.parent_path();
			// A file, or a path that does not exist, is returned as it is; openLibrary then
			// reports any failure.
			if (!std::filesystem::is_directory(path))
				return path;
			const std::string library = path.stem().string() + ".so";
#if defined(__i386__)
			// 32-bit builds look in both folder names used for that architecture, in this order.
			const char* const architectures[] = {"i386-linux", "i686-linux"};
#else
			const char* const architectures[] = {"x86_64-linux"};
#endif
			for (const char* architecture : architectures)
			{
				// For example, "/p/Foo.vst3/Contents/x86_64-linux/Foo.so" on a 64-bit build.
				const auto candidate = path / "Contents" / architecture / library;
				if (std::filesystem::exists(candidate))
					return candidate;
			}
			// The message names only the first architecture's path, even when several were tried.
			error = path.string() + " holds no module: there is no " +
			        (path / "Contents" / architectures[0] / library).string();
			return {};
		}

		class Vst3Plugin : public IHostedPlugin
		{
		public:
			// The handler gets the pending-change map and its mutex. Both are declared before
			// m_handler, so they are built before the handler is constructed with them.
			Vst3Plugin() : m_handler(m_pendingChanges, &m_pendingMutex) {}
			~Vst3Plugin() override;

			bool open(const std::string& path, std::string& error);

			std::string name() const override { return m_name; }
			bool isInstrument() const override { return m_instrument; }
			bool setup(double sampleRate, int32_t maxBlockSize, int32_t outputCount) override;
			bool setupBuses(double sampleRate, int32_t maxBlockSize,
			                const std::vector<bool>& activeOutputBuses) override;
			// Uses m_component directly: valid only after open has succeeded.
			int32_t outputBusCount() const override { return m_component->getBusCount(kAudio, kOutput); }
			int32_t outputCount() const override { return m_outputCount; }
			int32_t inputCount() const override;

			int32_t parameterCount() const override { return static_cast<int32_t>(m_parameters.size()); }
			pluginhost::ParameterInfo parameterInfo(int32_t index) const override;
			double getParameter(int32_t index) const override;
			void setParameter(int32_t index, double normalized) override;
			std::string parameterText(int32_t index, double normalized) const override;

			int32_t programCount() const override;
			std::string programName(int32_t index) const override;
			bool setProgram(int32_t index) override;

			using IHostedPlugin::process;
			void process(const std::vector<MidiEvent>& events, const float* const* inputs, float** outputs,
			             int32_t sampleCount) override;
			std::vector<MidiEvent> takeMidiOutput() override { return std::exchange(m_midiOutput, {}); }

			bool saveState(std::vector<uint8_t>& state) override;
			bool loadState(const std::vector<uint8_t>& state) override;

			std::unique_ptr<IHostedEditor> createEditor() override
			{
				return m_controller ? std::make_unique<Vst3Editor>(m_controller, m_handler) : nullptr;
			}

		private:
			bool createController(const TUID componentClass, std::string& error);
			void readParameters();
			void stopProcessing();
			void restart();
			bool isInstrumentClass(int32 classIndex) const;
			void processChunk(const std::vector<MidiEvent>& events, const float* const* inputs, float** outputs,
			                  int32 total, int32 start, int32 sampleCount);
			void prepareBuses(const float* const* inputs, float** outputs, int32 start, int32 sampleCount);
			void addInputEvent(const MidiEvent& midi, int32 offset, EventList& events, ParameterChanges& changes);
			void addMappedController(int16 channel, CtrlNumber controller, ParamValue value, int32 offset,
			                         ParameterChanges& changes);
			void mirrorToController(const ParameterChanges& changes);
			void collectOutput(EventList& events, int32 start);
			const vst3::ParameterInfo* parameter(int32_t index) const;
			bool isMidiMapped(ParamID id) const;
			// The program list of the program-change parameter's unit, or -1.
			int32 programListIndex(ProgramListInfo& info) const;

			// m_entered records that ModuleEntry succeeded, so the destructor owes ModuleExit.
			// m_componentInitialized records that initialize succeeded, so terminate is owed.
			void* m_library = nullptr;
			bool m_entered = false;
			IPtr<IPluginFactory> m_factory;
			std::mutex m_pendingMutex;                      // edits come from the UI thread
			std::map<ParamID, ParamValue> m_pendingChanges; // for the next block, at offset 0
			ComponentHandler m_handler;
			IPtr<IComponent> m_component;
			bool m_componentInitialized = false;
			IPtr<IAudioProcessor> m_processor;
			IPtr<IEditController> m_controller;
			// True only when the controller is a separate object that open created and
			// initialised. Then it is terminated separately, and its state is saved next to the
			// component's.
			bool m_separateController = false;
			IPtr<IMidiMapping> m_midiMapping;
			IPtr<IUnitInfo> m_unitInfo;
			std::string m_name;
			bool m_instrument = true;
			std::vector<vst3::ParameterInfo> m_parameters;
			int32 m_programParameter = -1; // index in m_parameters

			bool m_active = false;
			double m_sampleRate = 44100.0;
			int32 m_maxBlockSize = 0;
			int32 m_outputCount = 0;
			// Kept so that a restart with kIoChanged or kLatencyChanged can repeat setupBuses with
			// the caller's last choice of output buses.
			std::vector<bool> m_requestedOutputs; // per output bus
			std::vector<int32> m_inputChannels;   // per audio input bus, 0 when inactive
			std::vector<int32> m_outputChannels;  // per audio output bus
			std::vector<bool> m_outputActive;
			std::vector<std::vector<float>>
			    m_inputCopies; // the caller's inputs (or silence): the plug-in may change them
			// The pointer vectors live in members, not locals, so each AudioBusBuffers'
			// channelBuffers32 still points at valid memory when process runs.
			std::vector<AudioBusBuffers> m_outputBuses;
			std::vector<std::vector<float*>> m_outputPointers;
			std::vector<AudioBusBuffers> m_inputBuses;
			std::vector<std::vector<float*>> m_inputPointers;
			// Only processChunk changes it, by each chunk's length; it is passed to the plug-in as
			// projectTimeSamples.
			TSamples m_projectTime = 0;
			std::vector<MidiEvent> m_midiOutput;
		};

		// The order is stop processing, detach the handler, terminate a separate controller,
		// release the controller's interfaces, the processor, then the component after its
		// terminate, then the factory, then ModuleExit. dlclose comes last and outside the try,
		// because every object's code lives in the library.
		Vst3Plugin::~Vst3Plugin()
		{
			// A plug-in that threw before may throw again while it goes: the module is
			// unloaded all the same.
			try
			{
				stopProcessing();
				if (m_controller)
					m_controller->setComponentHandler(nullptr);
				// A single-component plug-in's controller is the component itself; that object is
				// terminated once, through m_component, below.
				if (m_separateController)
					m_controller->terminate();
				m_controller.reset();
				m_midiMapping.reset();
				m_unitInfo.reset();
				m_processor.reset();
				if (m_componentInitialized)
					m_component->terminate();
				m_component.reset();
				m_factory.reset();
				if (m_entered)
				{
					if (auto moduleExit = reinterpret_cast<bool (*)()>(dlsym(m_library, "ModuleExit")))
						moduleExit();
				}
			}
			catch (...)
			{}
			if (m_library)
				dlclose(m_library);
		}

		// Each early return leaves the flags and pointers built so far, and the destructor undoes
		// exactly those.
		bool Vst3Plugin::open(const std::string& path, std::string& error)
		{
			const auto module = modulePath(path, error);
			if (module.empty())
				return false;
			// RTLD_LOCAL keeps this module's symbols out of the global namespace, so several
			// modules that each export ModuleEntry and GetPluginFactory do not clash.
			m_library = openLibrary(module.string(), RTLD_LAZY | RTLD_LOCAL, error);
			if (!m_library)
				return false;
			auto moduleEntry = reinterpret_cast<bool (*)(void*)>(dlsym(m_library, "ModuleEntry"));
			auto getPluginFactory = reinterpret_cast<IPluginFactory* (*)()>(dlsym(m_library, "GetPluginFactory"));
			if (!moduleEntry || !getPluginFactory)
			{
				error = "not a VST3 module (ModuleEntry or GetPluginFactory missing): " + module.string();
				return false;
			}
			if (!moduleEntry(m_library))
			{
				error = "ModuleEntry failed";
				return false;
			}
			m_entered = true;
			m_factory = IPtr<IPluginFactory>::adopt(getPluginFactory());
			if (!m_factory)
			{
				error = "GetPluginFactory returned no factory";
				return false;
			}
			// Only factories that offer IPluginFactory3 are given the host context; older ones
			// receive it through initialize alone.
			if (const auto factory3 = queryInterfacePtr<IPluginFactory3>(m_factory.get()))
				factory3->setHostContext(&HostApplication::instance());

			PClassInfo info{};
			int32 index = 0;
			// The first class whose category matches the audio module class is used, and later
			// ones are ignored; after the break, info still holds that class.
			for (; index < m_factory->countClasses(); ++index)
				if (m_factory->getClassInfo(index, &info) == kResultOk &&
				    fieldText(info.category) == kVstAudioEffectClass)
					break;
			if (index == m_factory->countClasses())
			{
				error = "the factory has no audio module class";
				return false;
			}
			m_name = fieldText(info.name);
			m_instrument = isInstrumentClass(index);

			void* component = nullptr;
			if (m_factory->createInstance(info.cid, iidOf<IComponent>(), &component) != kResultOk || !component)
			{
				error = "cannot create the component";
				return false;
			}
			m_component = IPtr<IComponent>::adopt(static_cast<IComponent*>(component));
			// Success is recorded at once, so a later failure in open still leads the destructor
			// to terminate the component.
			if (m_component->initialize(&HostApplication::instance()) != kResultOk)
			{
				error = "the component refused to initialise";
				return false;
			}
			m_componentInitialized = true;
			m_processor = queryInterfacePtr<IAudioProcessor>(m_component.get());
			if (!m_processor)
			{
				error = "the component is no audio processor";
				return false;
			}
			if (!createController(info.cid, error))
				return false;
			// With no controller this leaves the parameter list empty and no program parameter.
			readParameters();
			return true;
		}

		// The class's sub-categories say "Instrument"; a factory without them leaves it to
		// the buses: notes in and no audio in.
		bool Vst3Plugin::isInstrumentClass(int32 classIndex) const
		{
			PClassInfo2 info{};
			if (const auto factory2 = queryInterfacePtr<IPluginFactory2>(m_factory.get());
			    factory2 && factory2->getClassInfo2(classIndex, &info) == kResultOk)
				return fieldText(info.subCategories).find("Instrument") != std::string::npos;
			return m_component->getBusCount(kEvent, kInput) > 0 && m_component->getBusCount(kAudio, kInput) == 0;
		}

		// The controller is the component itself when it answers IEditController, as in a
		// single-component plug-in; otherwise the class the component names.
		bool Vst3Plugin::createController(const TUID componentClass, std::string& error)
		{
			m_controller = queryInterfacePtr<IEditController>(m_component.get());
			if (!m_controller)
			{
				TUID controllerClass = {};
				void* controller = nullptr;
				if (m_component->getControllerClassId(controllerClass) != kResultOk ||
				    m_factory->createInstance(controllerClass, iidOf<IEditController>(), &controller) != kResultOk ||
				    !controller)
					return true; // a processor without a controller has no parameters
				m_controller = IPtr<IEditController>::adopt(static_cast<IEditController*>(controller));
				if (m_controller->initialize(&HostApplication::instance()) != kResultOk)
				{
					m_controller.reset();
					error = "the controller refused to initialise";
					return false;
				}
				m_separateController = true;
			}
			// Both kinds of controller report edits, and restart requests, through the same
			// handler.
			m_controller->setComponentHandler(&m_handler);
			if (m_separateController)
			{
				// A separate controller starts from the component's current state. getState leaves
				// the stream at its end, so it is rewound before setComponentState reads it. The
				// result is not checked.
				IPtr<MemoryStream> stream = IPtr<MemoryStream>::adopt(new MemoryStream);
				if (m_component->getState(stream.get()) == kResultOk)
				{
					stream->seek(0, kIBSeekSet, nullptr);
					m_controller->setComponentState(stream.get());
				}
			}
			// Both are optional and stay null when the controller does not offer them; MIDI
			// mapping and program lists then fall back or do nothing.
			m_midiMapping = queryInterfacePtr<IMidiMapping>(m_controller.get());
			m_unitInfo = queryInterfacePtr<IUnitInfo>(m_controller.get());
			return true;
		}

		void Vst3Plugin::readParameters()
		{
			// Indices into m_parameters are the harness's parameter indices. An entry whose
			// getParameterInfo fails is skipped, so later indices shift down and can differ from
			// the controller's own.
			m_parameters.clear();
			m_programParameter = -1;
			const int32 count = m_controller ? m_controller->getParameterCount() : 0;
			for (int32 index = 0; index < count; ++index)
			{
				vst3::ParameterInfo info{};
				if (m_controller->getParameterInfo(index, info) != kResultOk)
					continue;
				if ((info.flags & kIsProgramChange) && m_programParameter < 0)
					m_programParameter = static_cast<int32>(m_parameters.size());
				m_parameters.push_back(info);
			}
		}

		// Reverse of setupBuses: processing stops before the component is deactivated. Does
		// nothing when not active.
		void Vst3Plugin::stopProcessing()
		{
			if (!m_active)
				return;
			m_processor->setProcessing(false);
			m_component->setActive(false);
			m_active = false;
		}

		// Outputs: the main bus, then further buses until the channels asked for are there.
		bool Vst3Plugin::setup(double sampleRate, int32_t maxBlockSize, int32_t outputCount)
		{
			std::vector<bool> active;
			int32 channels = 0;
			// Example: three stereo output buses and outputCount 4. Bus 0 is always active (2
			// channels); bus 1 is active because 2 < 4 (4 channels); bus 2 is not, since 4 < 4
			// fails. The result is [true, true, false]. A bus whose arrangement cannot be read
			// counts as 0 channels.
			for (int32 i = 0; i < outputBusCount(); ++i)
			{
				SpeakerArrangement arrangement = SpeakerArr::kEmpty;
				m_processor->getBusArrangement(kOutput, i, arrangement);
				active.push_back(i == 0 || channels < outputCount);
				if (active.back())
					channels += SpeakerArr::getChannelCount(arrangement);
			}
			return setupBuses(sampleRate, maxBlockSize, active);
		}

		bool Vst3Plugin::setupBuses(double sampleRate, int32_t maxBlockSize, const std::vector<bool>& activeOutputBuses)
		{
			// Stopping first means bus arrangements and activation change while the component is
			// inactive. A failure later leaves it inactive, and process then does nothing.
			stopProcessing();
			if (sampleRate <= 0 || maxBlockSize <= 0)
				return false;
			m_requestedOutputs = activeOutputBuses;

			std::vector<SpeakerArrangement> inputs(static_cast<size_t>(m_component->getBusCount(kAudio, kInput)));
			std::vector<SpeakerArrangement> outputs(static_cast<size_t>(m_component->getBusCount(kAudio, kOutput)));
			for (size_t i = 0; i < inputs.size(); ++i)
				m_processor->getBusArrangement(kInput, static_cast<int32>(i), inputs[i]);
			for (size_t i = 0; i < outputs.size(); ++i)
				m_processor->getBusArrangement(kOutput, static_cast<int32>(i), outputs[i]);
			// The plug-in's own arrangements are proposed back, and its answer is ignored. The
			// arrangements are read again below because the plug-in may have changed them.
			m_processor->setBusArrangements(inputs.data(), static_cast<int32>(inputs.size()), outputs.data(),
			                                static_cast<int32>(outputs.size()));

			m_outputChannels.assign(outputs.size(), 0);
			m_outputActive.assign(outputs.size(), false);
			m_outputCount = 0;
			for (size_t i = 0; i < outputs.size(); ++i)
			{
				SpeakerArrangement arrangement = SpeakerArr::kEmpty;
				m_processor->getBusArrangement(kOutput, static_cast<int32>(i), arrangement);
				m_outputChannels[i] = SpeakerArr::getChannelCount(arrangement);
				// Buses beyond the caller's vector are inactive. Only active buses add to
				// m_outputCount, the number of output channels process expects.
				m_outputActive[i] = i < activeOutputBuses.size() && activeOutputBuses[i];
				m_component->activateBus(kAudio, kOutput, static_cast<int32>(i), m_outputActive[i]);
				if (m_outputActive[i])
					m_outputCount += m_outputChannels[i];
			}
			m_inputChannels.assign(inputs.size(), 0);
			for (size_t i = 0; i < inputs.size(); ++i)
			{
				BusInfo info{};
				// An input bus is used only if the plug-in marks it default-active; inactive buses
				// count 0 channels.
				const bool active = m_component->getBusInfo(kAudio, kInput, static_cast<int32>(i), info) == kResultOk &&
				                    (info.flags & kDefaultActive);
				m_component->activateBus(kAudio, kInput, static_cast<int32>(i), active);
				m_inputChannels[i] = active ? SpeakerArr::getChannelCount(inputs[i]) : 0;
			}
			// Every event bus, input and output, is active, so notes can go in and come out.
			for (BusDirection direction : {kInput, kOutput})
				for (int32 i = 0; i < m_component->getBusCount(kEvent, direction); ++i)
					m_component->activateBus(kEvent, direction, i, true);

			ProcessSetup processSetup{kRealtime, kSample32, maxBlockSize, sampleRate};
			// Only 32-bit float processing is supported; a plug-in that refuses it cannot be set
			// up.
			if (m_processor->canProcessSampleSize(kSample32) != kResultTrue ||
			    m_processor->setupProcessing(processSetup) != kResultOk)
				return false;
			if (m_component->setActive(true) != kResultOk)
				return false;
			m_processor->setProcessing(true); // hosts go on whatever the answer
			m_active = true;
			m_sampleRate = sampleRate;
			m_maxBlockSize = maxBlockSize;
			return true;
		}

		// Every parameter method goes through this, so an index out of range reads as 0 or an
		// empty result, and writes are ignored.
		const vst3::ParameterInfo* Vst3Plugin::parameter(int32_t index) const
		{
			return index >= 0 && index < parameterCount() ? &m_parameters[static_cast<size_t>(index)] : nullptr;
		}

		bool Vst3Plugin::isMidiMapped(ParamID id) const
		{
			// Only event bus 0 and MIDI channel 0 are asked, for every controller number up to
			// kCountCtrlNumber, which means one controller query per number on every parameterInfo
			// call.
			for (CtrlNumber controller = 0; m_midiMapping && controller <= kCountCtrlNumber; ++controller)
			{
				ParamID mapped = kNoParamId;
				if (m_midiMapping->getMidiControllerAssignment(0, 0, controller, mapped) == kResultOk && mapped == id)
					return true;
			}
			return false;
		}

		pluginhost::ParameterInfo Vst3Plugin::parameterInfo(int32_t index) const
		{
			pluginhost::ParameterInfo result;
			if (const vst3::ParameterInfo* info = parameter(index))
			{
				result.id = info->id;
				result.title = toUtf8(info->title);
				result.units = toUtf8(info->units);
				result.defaultNormalized = info->defaultNormalizedValue;
				result.stepCount = info->stepCount;
				result.automatable = (info->flags & kCanAutomate) != 0;
				result.readOnly = (info->flags & kIsReadOnly) != 0;
				result.isProgramChange = (info->flags & kIsProgramChange) != 0;
				result.midiMapped = isMidiMapped(info->id);
			}
			return result;
		}

		double Vst3Plugin::getParameter(int32_t index) const
		{
			const vst3::ParameterInfo* info = parameter(index);
			// A non-null info implies a controller exists, since m_parameters is filled only from
			// one. The value read includes what mirrorToController wrote after the last block.
			return info ? m_controller->getParamNormalized(info->id) : 0.0;
		}

		void Vst3Plugin::setParameter(int32_t index, double normalized)
		{
			const vst3::ParameterInfo* info = parameter(index);
			if (!info)
				return;
			// Example: 1.7 becomes 1.0. Under the lock, a newer value replaces an unsent one for
			// the same id, so the next block receives only the last. The controller is told at
			// once, so getParameter shows the value before the block runs.
			normalized = std::clamp(normalized, 0.0, 1.0);
			{
				std::lock_guard lock(m_pendingMutex);
				m_pendingChanges[info->id] = normalized;
			}
			m_controller->setParamNormalized(info->id, normalized);
		}

		std::string Vst3Plugin::parameterText(int32_t index, double normalized) const
		{
			const vst3::ParameterInfo* info = parameter(index);
			String128 text = {};
			if (!info || m_controller->getParamStringByValue(info->id, normalized, text) != kResultOk)
				return {};
			return toUtf8(text);
		}

		// Finds the unit that owns the program parameter and that unit's program list id (the last
		// matching unit wins), then that list's index. The list's details are left in info.
		int32 Vst3Plugin::programListIndex(ProgramListInfo& info) const
		{
			if (!m_unitInfo || m_programParameter < 0)
				return -1;
			const UnitID unitId = m_parameters[static_cast<size_t>(m_programParameter)].unitId;
			ProgramListID listId = kNoProgramListId;
			UnitInfo unit{};
			for (int32 i = 0; i < m_unitInfo->getUnitCount(); ++i)
				if (m_unitInfo->getUnitInfo(i, unit) == kResultOk && unit.id == unitId)
					listId = unit.programListId;
			for (int32 i = 0; i < m_unitInfo->getProgramListCount(); ++i)
				if (m_unitInfo->getProgramListInfo(i, info) == kResultOk && info.id == listId)
					return i;
			return -1;
		}

		int32_t Vst3Plugin::programCount() const
		{
			ProgramListInfo info{};
			if (programListIndex(info) >= 0)
				return info.programCount;
			// Without a program list the program parameter's steps give the count: stepCount 7
			// gives 8 programs, and a continuous parameter (stepCount 0) gives 1.
			return m_programParameter < 0 ? 0 : m_parameters[static_cast<size_t>(m_programParameter)].stepCount + 1;
		}

		std::string Vst3Plugin::programName(int32_t index) const
		{
			if (index < 0 || index >= programCount())
				return {};
			ProgramListInfo info{};
			String128 name = {};
			if (programListIndex(info) >= 0)
				return m_unitInfo->getProgramName(info.id, index, name) == kResultOk ? toUtf8(name) : std::string();
			const int32 steps = m_parameters[static_cast<size_t>(m_programParameter)].stepCount;
			// Program i maps to i/steps: with 7 steps, program 3 is 3/7, about 0.4286, which is
			// passed to parameterText.
			return parameterText(m_programParameter, steps > 0 ? double(index) / steps : 0.0);
		}

		bool Vst3Plugin::setProgram(int32_t index)
		{
			if (index < 0 || index >= programCount())
				return false;
			// Reaching this point means programCount was above 0, which needs m_programParameter
			// >= 0 on either path, so this index is valid.
			const int32 steps = m_parameters[static_cast<size_t>(m_programParameter)].stepCount;
			setParameter(m_programParameter, steps > 0 ? double(index) / steps : 0.0);
			return true;
		}

		// Parameter descriptions are read again; new buses or latency need a new set-up.
		void Vst3Plugin::restart()
		{
			// Taking the flags clears them, so each request is handled once. Buses are set up
			// again only while active, with the last sample rate, block size and output choice.
			const int32 flags = m_handler.takeRestartFlags();
			if (flags & kParamTitlesChanged)
				readParameters();
			if ((flags & (kIoChanged | kLatencyChanged)) && m_active)
				setupBuses(m_sampleRate, m_maxBlockSize, m_requestedOutputs);
		}

		int32_t Vst3Plugin::inputCount() const
		{
			int32_t channels = 0;
			// Counts only active input buses, whose entries in m_inputChannels are nonzero; the
			// caller must provide this many input channels.
			for (int32 count : m_inputChannels)
				channels += count;
			return channels;
		}

		void Vst3Plugin::process(const std::vector<MidiEvent>& events, const float* const* inputs, float** outputs,
		                         int32_t sampleCount)
		{
			// The previous block's MIDI output is dropped even when nothing is processed now.
			m_midiOutput.clear();
			// Restart requests are applied before the active check, so a restart that fails to set
			// up again leaves process doing nothing.
			restart();
			if (!m_active || sampleCount < 0)
				return;
			// A block longer than the set-up allows goes in pieces, as a host would cut it.
			int32 start = 0;
			// Example: 1000 samples with a maximum of 256 give chunks of 256, 256, 256 and 232. A
			// sampleCount of 0 still runs one empty chunk, so pending edits and events reach the
			// plug-in. m_maxBlockSize is above 0 whenever m_active is true.
			do
			{
				const int32 length = std::min(sampleCount - start, m_maxBlockSize);
				processChunk(events, inputs, outputs, sampleCount, start, length);
				start += length;
			} while (start < sampleCount);
		}

		void Vst3Plugin::processChunk(const std::vector<MidiEvent>& events, const float* const* inputs, float** outputs,
		                              int32 total, int32 start, int32 sampleCount)
		{
			EventList inputEvents;
			ParameterChanges inputChanges;
			{
				std::lock_guard lock(m_pendingMutex);
				// Pending edits are drained by the first chunk, at offset 0; later chunks of the
				// same call get only edits that arrived meanwhile.
				for (const auto& [id, value] : m_pendingChanges)
					inputChanges.addPoint(id, 0, value);
				m_pendingChanges.clear();
			}
			// Offsets outside the block are moved to its first or last sample.
			std::vector<const MidiEvent*> ordered;
			for (const MidiEvent& event : events)
				ordered.push_back(&event);
			std::stable_sort(ordered.begin(), ordered.end(),
			                 [](const MidiEvent* a, const MidiEvent* b) { return a->offset < b->offset; });
			for (const MidiEvent* event : ordered)
			{
				// Offsets are clamped against the whole block, not the chunk. Example: total 1000
				// and offset 1200 give 999, which lands in the last chunk (start 768) at 231. A
				// negative offset gives 0. Stable sorting keeps events with equal offsets in the
				// caller's order.
				const int32 offset = std::clamp(event->offset, 0, std::max(total - 1, 0));
				// An empty chunk takes every event, so none is lost when the block has no samples.
				if (sampleCount == 0 || (offset >= start && offset < start + sampleCount))
					addInputEvent(*event, offset - start, inputEvents, inputChanges);
			}

			prepareBuses(inputs, outputs, start, sampleCount);
			ParameterChanges outputChanges;
			EventList outputEvents;
			ProcessContext context{};
			context.sampleRate = m_sampleRate;
			context.projectTimeSamples = m_projectTime;
			ProcessData data{kRealtime,
			                 kSample32,
			                 sampleCount,
			                 static_cast<int32>(m_inputBuses.size()),
			                 static_cast<int32>(m_outputBuses.size()),
			                 m_inputBuses.data(),
			                 m_outputBuses.data(),
			                 &inputChanges,
			                 &outputChanges,
			                 &inputEvents,
			                 &outputEvents,
			                 &context};
			m_processor->process(data);
			m_projectTime += sampleCount;
			// The host's own view of the parameters follows what it sent, then what came back.
			mirrorToController(inputChanges);
			mirrorToController(outputChanges);
			collectOutput(outputEvents, start);
			// Timers run on rendered time: 256 samples at 48000 Hz advance them by 5.333 ms.
			HostRunLoop::instance().advance(1000.0 * sampleCount / m_sampleRate);
		}

		// Active output buses take the caller's channels in order; inactive ones get null
		// channels. Active input buses read copies of the caller's inputs, or silence.
		void Vst3Plugin::prepareBuses(const float* const* inputs, float** outputs, int32 start, int32 sampleCount)
		{
			m_outputBuses.resize(m_outputChannels.size());
			m_outputPointers.resize(m_outputChannels.size());
			int32 channel = 0;
			for (size_t bus = 0; bus < m_outputChannels.size(); ++bus)
			{
				auto& pointers = m_outputPointers[bus];
				pointers.clear();
				for (int32 i = 0; i < m_outputChannels[bus]; ++i)
					pointers.push_back(m_outputActive[bus] ? outputs[channel++] + start : nullptr);
				m_outputBuses[bus] = AudioBusBuffers{m_outputChannels[bus], 0, {}};
				m_outputBuses[bus].channelBuffers32 = pointers.data();
			}
			m_inputBuses.resize(m_inputChannels.size());
			m_inputPointers.resize(m_inputChannels.size());
			m_inputCopies.resize(static_cast<size_t>(inputCount()));
			size_t input = 0;
			for (size_t bus = 0; bus < m_inputChannels.size(); ++bus)
			{
				m_inputPointers[bus].assign(static_cast<size_t>(m_inputChannels[bus]), nullptr);
				for (float*& pointer : m_inputPointers[bus])
				{
					auto& copy = m_inputCopies[input];
					// Each copy holds at least one sample, so its data pointer is usable even for
					// an empty chunk. Copies let the plug-in write into its inputs without
					// touching the caller's buffers.
					copy.assign(static_cast<size_t>(std::max(sampleCount, 1)), 0.0f);
					if (inputs)
						std::copy_n(inputs[input] + start, sampleCount, copy.begin());
					pointer = copy.data();
					++input;
				}
				// Without caller inputs the copies hold zeros, and every silence flag bit is set
				// to say so.
				m_inputBuses[bus] = AudioBusBuffers{m_inputChannels[bus], inputs ? 0 : ~uint64(0), {}};
				m_inputBuses[bus].channelBuffers32 = m_inputPointers[bus].data();
			}
		}

		void Vst3Plugin::addInputEvent(const MidiEvent& midi, int32 offset, EventList& events,
		                               ParameterChanges& changes)
		{
			if (!midi.sysex.empty())
			{
				Event event = blankEvent(offset, Event::kDataEvent);
				// The event points into the caller's sysex bytes; they stay valid because events
				// outlives the process call.
				event.data =
				    DataEvent{static_cast<uint32>(midi.sysex.size()), DataEvent::kMidiSysEx, midi.sysex.data()};
				events.addEvent(event);
				return;
			}
			const auto channel = static_cast<int16>(MidiStatus::channelOf(midi.status));
			switch (MidiStatus::kindOf(midi.status))
			{
			case MidiStatus::NoteOn:
				// A note-on with velocity 0 is treated as a note-off with velocity 0. Note ids are
				// -1, as no ids are tracked.
				if (midi.data2 > 0)
				{
					Event event = blankEvent(offset, Event::kNoteOnEvent);
					event.noteOn = NoteOnEvent{
					    channel, static_cast<int16>(midi.data1 & 0x7F), 0.0f, (midi.data2 & 0x7F) / 127.0f, 0, -1};
					events.addEvent(event);
					return;
				}
				[[fallthrough]];
			case MidiStatus::NoteOff:
			{
				Event event = blankEvent(offset, Event::kNoteOffEvent);
				event.noteOff = NoteOffEvent{channel, static_cast<int16>(midi.data1 & 0x7F),
				                             (midi.data2 & 0x7F) / 127.0f, -1, 0.0f};
				events.addEvent(event);
				return;
			}
			case MidiStatus::PolyPressure:
			{
				Event event = blankEvent(offset, Event::kPolyPressureEvent);
				event.polyPressure =
				    PolyPressureEvent{channel, static_cast<int16>(midi.data1 & 0x7F), (midi.data2 & 0x7F) / 127.0f, -1};
				events.addEvent(event);
				return;
			}
			// Controllers, pressure and pitch bend reach the plug-in as parameter changes,
			// through its MIDI mapping; a program change selects the program parameter.
			case MidiStatus::ControlChange:
				addMappedController(channel, static_cast<CtrlNumber>(midi.data1 & 0x7F), (midi.data2 & 0x7F) / 127.0,
				                    offset, changes);
				return;
			case MidiStatus::ProgramChange:
				if (m_programParameter >= 0)
				{
					const auto& info = m_parameters[static_cast<size_t>(m_programParameter)];
					// The MIDI program number is limited to the parameter's steps: program 10 with
					// 7 steps gives 7/7 = 1.0. Without a program parameter the message is dropped.
					const double value =
					    info.stepCount > 0 ? std::min<double>(midi.data1 & 0x7F, info.stepCount) / info.stepCount : 0.0;
					changes.addPoint(info.id, offset, value);
				}
				return;
			case MidiStatus::ChannelPressure:
				addMappedController(channel, kAfterTouch, (midi.data1 & 0x7F) / 127.0, offset, changes);
				return;
			case MidiStatus::PitchBend:
				// The 14-bit bend value is data2 as the high 7 bits and data1 as the low 7: data1
				// 0, data2 64 gives 8192/16383, about 0.50003.
				addMappedController(channel, kPitchBend, ((midi.data2 & 0x7F) << 7 | (midi.data1 & 0x7F)) / 16383.0,
				                    offset, changes);
				return;
			// Other messages, system messages among them, are dropped.
			default: return;
			}
		}

		void Vst3Plugin::addMappedController(int16 channel, CtrlNumber controller, ParamValue value, int32 offset,
		                                     ParameterChanges& changes)
		{
			ParamID id = kNoParamId;
			// Only event bus 0 is asked. A controller with no assignment, or a plug-in without
			// MIDI mapping, drops the message.
			if (m_midiMapping && m_midiMapping->getMidiControllerAssignment(0, channel, controller, id) == kResultOk)
				changes.addPoint(id, offset, value);
		}

		void Vst3Plugin::mirrorToController(const ParameterChanges& changes)
		{
			// Only each queue's last value is mirrored, matching where the parameter stands at the
			// end of the block.
			for (const ParamValueQueue& queue : changes.queues())
			{
				ParamValue value = 0.0;
				if (m_controller && queue.lastValue(value))
					m_controller->setParamNormalized(queue.id(), value);
			}
		}

		void Vst3Plugin::collectOutput(EventList& events, int32 start)
		{
			for (const Event& event : events.events())
			{
				// Output offsets are relative to the chunk, so the chunk's start is added to place
				// them in the caller's block.
				const int32 offset = start + event.sampleOffset;
				switch (event.type)
				{
				case Event::kDataEvent:
					if (event.data.type == DataEvent::kMidiSysEx && event.data.bytes)
						m_midiOutput.push_back(
						    MidiEvent{offset, 0, 0, 0, {event.data.bytes, event.data.bytes + event.data.size}});
					break;
				case Event::kNoteOnEvent:
					m_midiOutput.push_back(
					    MidiEvent{offset,
					              uint8(MidiStatus::NoteOn | (event.noteOn.channel & 0x0F)),
					              uint8(event.noteOn.pitch & 0x7F),
					              uint8(std::lround(std::clamp(event.noteOn.velocity, 0.0f, 1.0f) * 127)),
					              {}});
					break;
				case Event::kNoteOffEvent:
					m_midiOutput.push_back(
					    MidiEvent{offset,
					              uint8(MidiStatus::NoteOff | (event.noteOff.channel & 0x0F)),
					              uint8(event.noteOff.pitch & 0x7F),
					              uint8(std::lround(std::clamp(event.noteOff.velocity, 0.0f, 1.0f) * 127)),
					              {}});
					break;
				case Event::kLegacyMIDICCOutEvent:
				{
					const LegacyMIDICCOutEvent& cc = event.midiCCOut;
					const auto channel = uint8(cc.channel & 0x0F);
					const auto value = uint8(cc.value & 0x7F);
					// Numbers below 128 are ordinary controllers; the higher ones the VST3
					// interface defines stand for aftertouch, pitch bend and program change. Pitch
					// bend takes value as its low 7 bits and value2 as its high. Any other number
					// is dropped.
					if (cc.controlNumber < 128)
						m_midiOutput.push_back(
						    MidiEvent{offset, uint8(MidiStatus::ControlChange | channel), cc.controlNumber, value, {}});
					else if (cc.controlNumber == kAfterTouch)
						m_midiOutput.push_back(
						    MidiEvent{offset, uint8(MidiStatus::ChannelPressure | channel), value, 0, {}});
					else if (cc.controlNumber == kPitchBend)
						m_midiOutput.push_back(MidiEvent{
						    offset, uint8(MidiStatus::PitchBend | channel), value, uint8(cc.value2 & 0x7F), {}});
					else if (cc.controlNumber == kCtrlProgramChange)
						m_midiOutput.push_back(
						    MidiEvent{offset, uint8(MidiStatus::ProgramChange | channel), value, 0, {}});
					break;
				}
				// Other event types have no MIDI form here and are dropped.
				default: break;
				}
			}
		}

		// Single-component state is the component's bytes; a separate controller's state
		// follows the component's, behind the component's length (32 bits, little-endian).
		bool Vst3Plugin::saveState(std::vector<uint8_t>& state)
		{
			IPtr<MemoryStream> stream = IPtr<MemoryStream>::adopt(new MemoryStream);
			if (m_component->getState(stream.get()) != kResultOk)
				return false;
			state = stream->bytes();
			if (!m_separateController)
				return true;
			IPtr<MemoryStream> controllerStream = IPtr<MemoryStream>::adopt(new MemoryStream);
			if (m_controller->getState(controllerStream.get()) != kResultOk)
				return false;
			IPtr<MemoryStream> combined = IPtr<MemoryStream>::adopt(new MemoryStream);
			// Example: a 100-byte component state and a 20-byte controller state give 4 + 100 + 20
			// = 124 bytes.
			writeInt32(*combined.get(), static_cast<int32>(state.size()));
			writeBytes(*combined.get(), state.data(), static_cast<int32>(state.size()));
			writeBytes(*combined.get(), controllerStream->bytes().data(),
			           static_cast<int32>(controllerStream->bytes().size()));
			state = combined->bytes();
			return true;
		}

		bool Vst3Plugin::loadState(const std::vector<uint8_t>& state)
		{
			std::vector<uint8_t> componentState = state;
			std::vector<uint8_t> controllerState;
			if (m_separateController)
			{
				IPtr<MemoryStream> combined = IPtr<MemoryStream>::adopt(new MemoryStream(state));
				int32 size = 0;
				// The component length must fit within the bytes after the 4-byte length;
				// otherwise nothing is loaded.
				if (!readInt32(*combined.get(), size) || size < 0 || static_cast<size_t>(size) > state.size() - 4)
					return false;
				componentState.assign(state.begin() + 4, state.begin() + 4 + size);
				controllerState.assign(state.begin() + 4 + size, state.end());
			}
			IPtr<MemoryStream> stream = IPtr<MemoryStream>::adopt(new MemoryStream(componentState));
			if (m_component->setState(stream.get()) != kResultOk)
				return false;
			if (!m_controller)
				return true;
			// setState may leave the stream anywhere, so it is rewound before the controller reads
			// the same component bytes; setComponentState's answer is not checked.
			stream->seek(0, kIBSeekSet, nullptr);
			m_controller->setComponentState(stream.get());
			if (m_separateController)
			{
				IPtr<MemoryStream> controllerStream = IPtr<MemoryStream>::adopt(new MemoryStream(controllerState));
				// Only a separate controller has state of its own; its result is not checked
				// either.
				m_controller->setState(controllerStream.get());
			}
			return true;
		}
	}

	// Affects only registrations made afterwards; handlers already registered keep their earlier
	// route.
	void setUiRunLoop(IUiRunLoop* loop) { g_uiRunLoop = loop; }

	std::unique_ptr<IHostedPlugin> loadVst3(const std::string& path, std::string& error)
	{
		auto plugin = std::make_unique<Vst3Plugin>();
		// On failure, open has filled error, and destroying the plug-in undoes whatever open had
		// built.
		if (!plugin->open(path, error))
			return nullptr;
		return plugin;
	}
}
