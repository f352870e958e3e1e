#pragma once
// The NF-e component of the service tests, as an installation has it: its own program
// folder with a services file of the table's name that points the state, SVC-AN, SVC-RS
// and the national environment at four loopback authorities; the company certificate;
// the published schemas; a clock of its own for the waits between receipt queries.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fiscal/dfe/tests/Ambiente.h"
#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/nfe/tests/AutoridadeTeste.h"
#include "fiscal/nfe/tests/NotaTeste.h"

namespace fiscal_teste {

CertificadosTeste& Certs();

// The message of the exception `f` throws, or "" when it throws none.
std::string Falhou(const std::function<void()>& f);

struct AmbienteNFe {
  Instalacao inst;
  AutoridadeTeste estado{Certs(), "SP-TESTE"};
  AutoridadeTeste svcan{Certs(), "SVCAN-TESTE"};
  AutoridadeTeste svcrs{Certs(), "SVCRS-TESTE"};
  AutoridadeTeste an{Certs(), "AN-TESTE", 91};
  fiscal::TRUDaNFe nfe;
  std::vector<std::string> log;
  std::vector<unsigned> esperas;  // the waits asked for, in milliseconds
  std::filesystem::path docs = inst.dir / "docs";

  // The authorities receive the tests' notes at their emission moment (NotaBase), unless a
  // test sets their clocks otherwise.
  AmbienteNFe();
  // Sets the four authorities' clock.
  void Relogio(const std::function<std::chrono::system_clock::time_point()>& r);
  // Points the NF-e and NFC-e services of state `uf` ("PR") at `a`, an authority of that
  // state's own (the four above serve São Paulo, the contingencies and the nation).
  void ServirUF(const std::string& uf, AutoridadeTeste& a);
  // A note of the test issuer, number `nNF`, ready to sign (model 55 or 65), of the
  // fixture's moment (NotaBase): the authorities' clocks are set to it.
  fiscal::NotaFiscal& NovaNota(int nNF, int modelo = 55);
  static fiscal::NotaFiscal& NovaNota(fiscal::TRUDaNFe& nfe, int nNF, int modelo = 55);
  // Another component of the same installation, its files under `base`.
  static void Configurar(fiscal::TRUDaNFe& nfe, const std::filesystem::path& base);
  // Files under a folder, by name, recursively.
  std::vector<std::string> Arquivos(const std::filesystem::path& pasta) const;
};

}  // namespace fiscal_teste
