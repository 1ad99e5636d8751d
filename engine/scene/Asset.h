#pragma once
// Assets: named content shared by reference (sound clips, animation clip tables, textures, fonts,
// materials). Each kind registers a loader; fields of type std::shared_ptr<A> (A derived from
// Asset, with a static KIND) are resolved by name through the asset table.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& Name() const { return _name; }
  void SetName(std::string n) { _name = std::move(n); }

 private:
  std::string _name;
};

class Assets {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(const std::string& name, std::string& error)>;

  // Installs the loader for a kind ("sound", "clips", "texture", "font", "material").
  static void RegisterLoader(const std::string& kind, Loader loader);
  // Finds (loading on first use) an asset; null with `error` set when it cannot be had.
  static std::shared_ptr<Asset> Find(std::string_view kind, std::string_view name,
                                     std::string& error);
  template <class A>
  static std::shared_ptr<A> Find(std::string_view name) {
    std::string err;
    return std::dynamic_pointer_cast<A>(Find(A::KIND, name, err));
  }
  // Adds an asset made at run time (tests, generators).
  static void Put(const std::string& kind, std::shared_ptr<Asset> asset);
  static void Clear();
  static bool HasLoader(std::string_view kind);

 private:
  struct Table {
    std::map<std::string, Loader, std::less<>> loaders;
    std::map<std::string, std::map<std::string, std::shared_ptr<Asset>, std::less<>>, std::less<>>
        loaded;
  };
  static Table& T();
};

}  // namespace engine
