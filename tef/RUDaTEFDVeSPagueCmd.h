#pragma once
// One V&SPague frame: lines of a key and a quoted value, in the order they were set.
// Values keep control and 8-bit characters as "\x" escapes in memory; the wire text
// carries the bytes (Windows-1252).
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "tef/RUDaTEFComum.h"

namespace tef {

// "yyyy-mm-dd hh:nn:ss.zzz" or "dd/mm/yyyy hh:nn:ss.zzz" (either part may be absent);
// anything unreadable is a null date-time.
rtl::DateTime LerDataHora(const std::string& texto);
// 'D' date only, 'H' or 'T' time only, anything else both.
std::string FormatarDataHora(const rtl::DateTime& dt, char tipo);
// Trimmed, one leading and one trailing double quote removed, escapes decoded (UTF-8).
std::string RetirarAspas(const std::string& valor);
// A list value: items between double quotes separated by ";".
std::vector<std::string> SepararLista(const std::string& valor);

class TRUDaTEFDVeSPagueCmd {
 public:
  void Clear();
  bool IsColeta() const { return isColeta_; }
  void SetIsColeta(bool v) { isColeta_ = v; }
  int Sequencial();
  void SetSequencial(int v);
  int Retorno() const;
  void SetRetorno(int v);
  std::string Servico() const { return GetParamString("servico"); }
  // Starts a new request: sequencial (+1), retorno 1, servico.
  void SetServico(const std::string& v);
  std::string FrameEnvio() const;
  void SetFrameEnvio(const std::string& bytes);
  const std::vector<std::string>& Params() const { return params_; }

  void AddParamString(const std::string& nome, const std::string& texto);
  void AddParamInteger(const std::string& nome, long long v) { AddParamString(nome, std::to_string(v)); }
  void AddParamDouble(const std::string& nome, rtl::Decimal v);
  void AddParamDateTime(const std::string& nome, const rtl::DateTime& v, char tipo) {
    AddParamString(nome, FormatarDataHora(v, tipo));
  }
  void AddParamStrings(const std::string& nome, const std::vector<std::string>& lista);
  // A line added as it stands ("key=\"value\"").
  void AddLinha(const std::string& linha) { params_.push_back(linha); }
  bool TemParam(const std::string& nome) const { return acha(nome) >= 0; }
  std::string GetParamString(const std::string& nome) const;
  // The value as stored (quotes and escapes kept).
  std::string GetParamRaw(const std::string& nome) const;
  long long GetParamInteger(const std::string& nome) const;
  rtl::Decimal GetParamDouble(const std::string& nome) const;
  rtl::DateTime GetParamDateTime(const std::string& nome) const { return LerDataHora(GetParamString(nome)); }
  std::vector<std::string> GetParamStrings(const std::string& nome) const { return SepararLista(GetParamRaw(nome)); }

 private:
  int acha(const std::string& nome) const;
  std::vector<std::string> params_;
  int sequencial_ = 0;
  bool isColeta_ = false;
};

}  // namespace tef
