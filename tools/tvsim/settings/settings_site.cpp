#include "tools/tvsim/settings/settings_site.h"

#include <libsoup/soup.h>

#include <future>

namespace tvsim {
namespace {

struct Handler {
  const SiteLayout* layout;
  const SettingsSiteOptions* options;
  std::FILE* log;
};

// One answer held back for the configured delay; owns a reference to the message.
struct Delayed {
  SoupServerMessage* message;
  SiteAnswer answer;
  Handler handler;
};

void Log(const Handler& handler, SoupServerMessage* message, unsigned status) {
  if (handler.log == nullptr) return;
  std::fprintf(handler.log, "settings request %s %s %u\n", soup_server_message_get_method(message),
               g_uri_get_path(soup_server_message_get_uri(message)), status);
  std::fflush(handler.log);
}

void Fill(SoupServerMessage* message, const SiteAnswer& answer, const Handler& handler) {
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  if (answer.location) soup_message_headers_replace(headers, "Location", answer.location->c_str());
  soup_server_message_set_status(message, answer.status, nullptr);
  soup_server_message_set_response(message, answer.content_type.c_str(), SOUP_MEMORY_COPY,
                                   answer.body.data(), answer.body.size());
  Log(handler, message, answer.status);
}

gboolean OnDelayOver(gpointer data) {
  auto* delayed = static_cast<Delayed*>(data);
  Fill(delayed->message, delayed->answer, delayed->handler);
  soup_server_message_unpause(delayed->message);
  return G_SOURCE_REMOVE;
}

// Also runs for an answer still held back when the site stops: its message goes unanswered.
void FreeDelayed(gpointer data) {
  auto* delayed = static_cast<Delayed*>(data);
  g_object_unref(delayed->message);
  delete delayed;
}

void Handle(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
  const Handler& handler = *static_cast<const Handler*>(data);
  SoupMessageBody* body = soup_server_message_get_request_body(message);
  const SiteRequest request{soup_server_message_get_method(message),
                            g_uri_get_path(soup_server_message_get_uri(message)),
                            body != nullptr ? static_cast<size_t>(body->length) : 0};
  SiteAnswer answer = AnswerSettingsRequest(*handler.layout, *handler.options, request);
  if (handler.options->delay.count() <= 0) return Fill(message, answer, handler);
  soup_server_message_pause(message);
  auto* delayed = new Delayed{static_cast<SoupServerMessage*>(g_object_ref(message)),
                              std::move(answer), handler};
  // The timeout belongs to the site thread's context, which is the thread default here.
  GSource* timer = g_timeout_source_new(static_cast<guint>(handler.options->delay.count()));
  g_source_set_callback(timer, OnDelayOver, delayed, FreeDelayed);
  g_source_attach(timer, g_main_context_get_thread_default());
  g_source_unref(timer);
}

}  // namespace

std::optional<std::string> SettingsSite::Start(const SettingsSiteOptions& options,
                                               const std::string& key, std::FILE* log,
                                               std::string* error) {
  Stop();
  options_ = options;
  key_ = key;
  log_ = log;
  context_ = g_main_context_new();
  loop_ = g_main_loop_new(context_, FALSE);
  std::promise<std::optional<std::string>> ready;
  std::future<std::optional<std::string>> link = ready.get_future();
  thread_ = std::thread([this, error, &ready] { Run(error, &ready); });
  std::optional<std::string> result = link.get();
  if (!result) Stop();
  return result;
}

// Site thread: listens, reports the link (or the failure) through `ready`, then serves until
// Stop quits the loop.
void SettingsSite::Run(std::string* error, std::promise<std::optional<std::string>>* ready) {
  g_main_context_push_thread_default(context_);
  SoupServer* server = soup_server_new("server-header", "ZentuTV", nullptr);
  GSocketAddress* address =
      g_inet_socket_address_new_from_string(options_.listen.address.c_str(), options_.listen.port);
  GError* failure = nullptr;
  const bool listening =
      address != nullptr &&
      soup_server_listen(server, address, static_cast<SoupServerListenOptions>(0), &failure);
  if (address != nullptr) g_object_unref(address);
  if (!listening) {
    *error = "settings site cannot listen on " + options_.listen.address + ":" +
             std::to_string(options_.listen.port) +
             (failure != nullptr ? std::string(": ") + failure->message : "");
    if (failure != nullptr) g_error_free(failure);
    g_object_unref(server);
    g_main_context_pop_thread_default(context_);
    ready->set_value(std::nullopt);
    return;
  }
  GSList* uris = soup_server_get_uris(server);
  const uint16_t port =
      uris != nullptr ? static_cast<uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data))) : 0;
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  layout_ = SiteLayout{options_.listen.address, port, key_};
  Handler handler{&layout_, &options_, log_};
  soup_server_add_handler(server, nullptr, Handle, &handler, nullptr);
  ready->set_value(SettingsLink(layout_));
  g_main_loop_run(loop_);
  soup_server_disconnect(server);
  g_object_unref(server);
  g_main_context_pop_thread_default(context_);
}

void SettingsSite::Stop() {
  if (thread_.joinable()) {
    GSource* quit = g_idle_source_new();
    g_source_set_callback(
        quit,
        [](gpointer loop) {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_, nullptr);
    g_source_attach(quit, context_);
    g_source_unref(quit);
    thread_.join();
  }
  if (loop_ != nullptr) g_main_loop_unref(loop_);
  if (context_ != nullptr) g_main_context_unref(context_);
  loop_ = nullptr;
  context_ = nullptr;
}

}  // namespace tvsim
