#pragma once
// The time-clock screens, registered by class name for the main window's menu "Ponto"
// and F12: TF_PontoMarcacao, TF_PontoMarcacaoBio, TF_Ponto, TF_PontoFechamentoJornada
// and TF_PontoEspelho.
#include <functional>
#include <string>

#include "finance/ponto/Espelho.h"
#include "finance/ponto/Sntp.h"

namespace db {
class Connection;
}

namespace ponto {

// What the screens take from the installation, read each time a screen opens.
struct ContextoPonto {
  std::string leitor;          // the workstation's fingerprint reader model ("DigitalPersona", "IDBio", "")
  OpcoesSntp sntp;             // the time server
  ContextoAssinatura assinatura;
};

void registraTelasPonto(db::Connection& conn, std::function<ContextoPonto()> contexto);

}  // namespace ponto
