#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "abitur/AbiturDataModule.h"
#include "check/KestaMessenger.h"
#include "control/AbiturController.h"
#include "control/CoursePlanView.h"
#include "control/FooterController.h"
#include "control/GridController.h"
#include "control/MainController.h"
#include "control/PlanSearch.h"
#include "storage/Platform.h"
#include "workspace/Prompter.h"

namespace kesta::api {

// A request the session refuses, with the German sentence the caller shows.
class ApiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One planning file worked on as the desktop window works on it: the same controllers, with the
// questions answered from the request. Each method answers a JSON object; refusals throw
// ApiError, failures of the file propagate (the C layer turns both into error objects).
class Session {
 public:
  // Files are written through env, which must outlive the session.
  explicit Session(platform::Env& env = platform::Env::Default());
  ~Session();

  platform::Env& env() const { return env_; }

  // Writes the bytes to a private folder under the given name and opens that file.
  nlohmann::json OpenBytes(const std::string& bytes, const nlohmann::json& request);
  nlohmann::json OpenPath(const std::string& path, const nlohmann::json& request);
  nlohmann::json ChooseStudent(const nlohmann::json& request);

  nlohmann::json Grid();
  nlohmann::json State();
  nlohmann::json Act(const nlohmann::json& request);

  nlohmann::json Suggest(const nlohmann::json& request, SearchSettings settings);
  nlohmann::json AcceptSuggestion();
  nlohmann::json DiscardSuggestion();

  nlohmann::json Abitur();
  nlohmann::json AbiturEdit(const nlohmann::json& request);

  nlohmann::json ChoiceFormData(const nlohmann::json& request);
  // The file's bytes; bytes receives them.
  nlohmann::json Save(std::string& bytes);
  nlohmann::json Pack(const nlohmann::json& request, std::string& bytes);

 private:
  // Opens the file and, with one student or a student named in the request, loads the student.
  nlohmann::json open(const std::string& path, const nlohmann::json& request);
  void load(const nlohmann::json& request);
  // Throws ApiError unless a student is loaded.
  void requireStudent() const;
  // Runs one grid or footer action; the reason is the window's message-line text.
  Outcome perform(const nlohmann::json& request, std::string& reason);
  // The answers of the request for the prompter's questions, and what was shown meanwhile.
  void takeAnswers(const nlohmann::json& request);
  nlohmann::json shown();
  // A text without the session's private folder: the student knows the file by its name.
  std::string tidy(const std::string& text) const;
  // Throws the first error box shown as ApiError.
  void throwShownError();
  void refreshGrid();
  void closeFile();

  platform::Env& env_;
  std::unique_ptr<platform::PrivateFolder> folder_;
  ScriptedPrompter prompter_;
  Clock clock_;
  TKestaMessenger katalog_;
  TDM dm_{prompter_, clock_, env_};
  MainController main_{dm_, katalog_};
  GridController grid_{main_};
  FooterController footer_{main_};
  // The grid as last read: read again after opening, choosing the student and every action.
  CoursePlanView view_;
  // The proposal shown over the grid, until it is accepted or discarded.
  std::optional<SearchResult> proposal_;
  // The Abitur page's rows; opened when the page is first asked for, closed with the file.
  std::unique_ptr<TDMB> dmb_;
  std::unique_ptr<AbiturController> abitur_;
  bool loaded_ = false;
};

}  // namespace kesta::api
