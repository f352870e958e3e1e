/*
 * Declares a driver that sits on the shared manager class and replaces its life-cycle calls and
 * payment operations with its own. Its state is a library handle and a table of pointers, both
 * private, next to a path and a library name that callers may change. The default name depends on
 * the platform it is built for.
 */
#pragma once
// The Cappta manager: its client library is bound when the driver starts. Card
// operations through it are not built: each says so instead of appearing to work.
#include "tef/RUDaTEFBiblioteca.h"
#include "tef/RUDaTEFDClass.h"

namespace tef {

class TRUDaTEFDCappta : public TRUDaTEFDClass {
 public:
#ifdef _WIN32
  static constexpr const char* kNomeBiblioteca = "Cappta.Gp.Api.Com.dll";
#else
  static constexpr const char* kNomeBiblioteca = "libCappta.Gp.Api.Com.so";
#endif
  explicit TRUDaTEFDCappta(TRUDaTEFD& owner);
  std::string PathDLL;
  std::string NomeBiblioteca = kNomeBiblioteca;
  int FuncoesCarregadas() const;

  void Inicializar() override;
  void DesInicializar() override;
  void AtivarGP() override;
  // Left empty on purpose: the base version sends an ATV request through the exchange files and
  // may start the manager's program.
  void VerificaAtivo() override {}
  void ATV() override;
  bool ADM() override;
  bool CRT(rtl::Decimal, const std::string&, const std::string&, int) override;
  bool CHQ(rtl::Decimal, const std::string&, const std::string&, const std::string&, char, const std::string&,
           const rtl::Date&, const std::string&, const std::string&, const std::string&, const std::string&,
           const std::string&, const std::string&, const std::string&, const std::string&) override;
  using TRUDaTEFDClass::CNC;
  // Without the using line above, this override would hide the base's other CNC overloads from
  // callers.
  bool CNC(const std::string&, const std::string&, const rtl::DateTime&, rtl::Decimal, const std::string&) override;
  using TRUDaTEFDClass::CNF;
  void CNF(const std::string&, const std::string&, const std::string&, const std::string&) override;
  using TRUDaTEFDClass::NCN;
  void NCN(const std::string&, const std::string&, const std::string&, rtl::Decimal, const std::string&) override;
  bool PRE(rtl::Decimal, const std::string&, int) override;
  bool CDP(const std::string&, std::string&) override;

 protected:
  std::string NomeClasse() const override { return "TRUDaTEFDCappta"; }

 private:
  // Marked noreturn, so a bool operation may end with this call and need no return value.
  [[noreturn]] void naoDisponivel(const char* operacao);
  TRUDaTEFBiblioteca lib_;
  // All slots start null.
  void* f_[9] = {};
};

}  // namespace tef
