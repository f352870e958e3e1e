#pragma once
// What the slip component asks of the mail component when it e-mails slips; the
// mail layer implements it.
#include <string>
#include <vector>

namespace boleto {

class TRUDaBoleto;

class TRUDaMail {
 public:
  TRUDaMail() = default;
  TRUDaMail(const TRUDaMail&) = delete;
  TRUDaMail& operator=(const TRUDaMail&) = delete;
  // A mail component that goes away clears the link of every slip component using it.
  virtual ~TRUDaMail();
  bool IsHTML = false;
  std::string Subject;
  std::vector<std::string> Body;
  std::string AltBody;

  // Clears addresses, body and attachments.
  virtual void Clear() = 0;
  virtual void ClearAttachments() = 0;
  virtual void AddAddress(const std::string& email, const std::string& name) = 0;
  virtual void AddCC(const std::string& email) = 0;
  virtual void AddAttachment(const std::string& file, const std::string& description, bool inlineDisposition) = 0;
  // Sends; reports its own failures by raising.
  virtual void Send() = 0;

 private:
  friend class TRUDaBoleto;
  std::vector<TRUDaBoleto*> usuarios_;  // slip components linked to this one (TRUDaBoleto::SetMAIL)
};

}  // namespace boleto
