#pragma once
// The sandbox server: shared state plus the HTTP front that feeds requests to the router.
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "accounts.h"
#include "faults.h"
#include "notifications.h"
#include "options.h"
#include "principal.h"
#include "resources.h"
#include "router.h"
#include "store.h"
#include "tokens.h"

namespace velmor::sandbox {

inline constexpr const char* kApiPrefix = "/api/v1";
inline constexpr const char* kAdminPrefix = "/__admin";
inline constexpr std::size_t kMaxBodyBytes = 8 * 1024 * 1024;

// A one-shot outcome for the next simulated SSO sign-in (set through the admin interface).
struct SsoOverride {
  std::string provider;  // empty: any provider
  std::string reason;    // empty: success
  std::string email;
  std::string username;  // success as this user of the company instead of its SSO user
};

class App {
 public:
  explicit App(Options options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Binds 127.0.0.1 on the configured port (0: any free one) and answers the port; throws on
  // failure.
  int bind();
  // Serves until stop(); answers false if the listener failed.
  bool run();
  // Safe from any thread, also before run().
  void stop();
  std::string base_url() const;

  // Drops every record and writes the seed data again; also clears tickets, sessions and faults.
  void reset();

  // Checks the bearer token (and the enterprise header for Guard::Enterprise); throws ApiError.
  Principal authorize(RequestContext& ctx, Guard guard) const;
  std::optional<Principal> principal_from_token(const std::string& token) const;

  // An origin allowed for credentialed cross-origin calls and as an SSO return.
  bool origin_allowed(const std::string& origin) const;

  void set_sso_override(SsoOverride value);
  std::optional<SsoOverride> take_sso_override(const std::string& provider);

  const Options options;
  Store store;
  Accounts accounts;
  JwtSigner signer;
  FaultInjector faults;
  NotificationHub hub;
  Router router;
  std::vector<CollectionDecl> collections;
  std::atomic<long long> tokenTtl;
  std::atomic<bool> stopping{false};

 private:
  void install_front();
  void handle(const httplib::Request& req, httplib::Response& res);
  httplib::Server::HandlerResponse before_routing(const httplib::Request& req,
                                                  httplib::Response& res);
  void serve_ui(const httplib::Request& req, httplib::Response& res) const;

  httplib::Server server_;
  int port_ = 0;
  std::mutex sso_mutex_;
  std::vector<SsoOverride> sso_overrides_;
};

// Route families (one file each).
void add_auth_routes(App& app);
void add_platform_routes(App& app);
void add_notification_routes(App& app);
void add_share_routes(App& app);
void add_admin_routes(App& app);
// Endpoints of the supplier and purchasing domains that fit no collection (lib/domains/).
void add_supplier_routes(App& app);
void add_purchasing_routes(App& app);
// Payments and freight of purchase-order lines; the lines' history.
void add_purchase_payment_routes(App& app);
void add_purchase_history_routes(App& app);
// Warehouse order completion (moves stock), stock by SKU and the order workbooks.
void add_warehouse_order_routes(App& app);
// Replaces what GET /platform/release-train/current answers for a channel.
void set_release_train(App& app, const std::string& channel, const json& train);
// The declared domain collections (sandbox/lib/collections.cpp).
std::vector<CollectionDecl> declared_collections();
// Inventory views, the ledger operations and the Amazon inventory snapshots (lib/domains/).
void add_inventory_routes(App& app);
// The FBA inventory sync (lib/domains/fba_inventory.cpp).
void add_fba_inventory_routes(App& app);
// Finance payments of the purchase documents; purchase reports, template expansion, export tasks.
void add_purchase_document_routes(App& app);
void add_purchase_report_routes(App& app);

}  // namespace velmor::sandbox
