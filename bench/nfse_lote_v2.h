#pragma once
// The two measures of an ABRASF v2 family on the component's provider (its RPS already in
// the component): its lot built, signed and written against signing the same prebuilt
// texts alone (`abertura` the lot's start up to ListaRps), and its lot query's answer of
// those notes read by the provider's own reader, reached as the transport hands it,
// against libxml2 parsing it.
#include <string>
#include <vector>

#include "bench/nfse_lote.h"
#include "nfse/RUDaNFSeXProvider.h"
#include "nfse/tests/MunicipioTeste.h"

namespace nfse_bench {

struct LeitorLote : nfse::TRUDaNFSeXProvider {
  static constexpr auto Lote = &LeitorLote::TratarRetornoConsultaLoteRps;
};

inline void MedirLoteEConsultaV2(nfse::TRUDaNFSeX& c, const std::string& layout, const std::string& abertura) {
  constexpr const char* kNs = "http://www.abrasf.org.br/nfse.xsd";
  MedirLote(c, layout.c_str(), nfse::meLoteAssincrono, "InfDeclaracaoPrestacaoServico", abertura,
            "</ListaRps></LoteRps></EnviarLoteRpsEnvio>", "EnviarLoteRpsEnvio");
  const std::size_t n = c.NotasFiscais().Count();
  std::vector<std::string> rps;
  for (std::size_t i = 0; i < n; ++i) rps.push_back(c.NotasFiscais().Items(i).GerarXML());
  std::string resposta = std::string("<ConsultarLoteRpsResposta xmlns=\"") + kNs + "\"><Situacao>4</Situacao><ListaNfse>";
  for (std::size_t i = 0; i < n; ++i) {
    const auto a = rps[i].find("<InfDeclaracaoPrestacaoServico");
    const auto b = rps[i].rfind("</Rps>");
    resposta += nfse_teste::MunicipioV2::CompNfseDe(std::to_string(101 + i), rps[i].substr(a, b - a));
  }
  resposta += "</ListaNfse></ConsultarLoteRpsResposta>";
  auto& p = *c.Provider();
  MedirLeitura((layout + ", leitor do provedor").c_str(), resposta, [&] {
    c.NotasFiscais().Clear();
    nfse::TNFSeConsultaLoteRpsResponse r;
    r.ArquivoRetorno = resposta;
    (p.*LeitorLote::Lote)(r);
    return c.NotasFiscais().Count();
  });
}

}  // namespace nfse_bench
