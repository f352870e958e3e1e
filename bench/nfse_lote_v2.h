#pragma once
// The two measures of an ABRASF v2 family on the component's provider (its RPS already in
// the component): its lot built, signed and written against signing the same prebuilt
// texts alone (`abertura` the lot's start up to ListaRps), and its lot query's answer of
// those notes read by the provider's own reader, reached as the transport hands it,
// against libxml2 parsing it.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/medida.h"
#include "bench/nfse_lote.h"
#include "fiscal/dfe/tests/Ambiente.h"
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

// The two measures for the family the installation's municipality file gives `municipio`
// (`secao`: its section's lines after the code, addresses aside), on 50 test RPS, the lot's
// start taken as the provider writes it; with the machine's load.
inline void MedirFamiliaV2(int municipio, const std::string& secao, const std::string& rotulo) {
  fiscal_teste::Instalacao inst;
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
      << "[" << municipio << "]\n" << secao << "\nProRecepcionar=https://127.0.0.1:1/nfse\n"
      << "HomRecepcionar=https://127.0.0.1:1/nfse\n";
  nfse::TRUDaNFSeX c;
  nfse_teste::Preparar(c, inst.dir.path());
  c.Configuracoes().Arquivos().Salvar = false;
  c.Configuracoes().Geral().setCodigoMunicipio(municipio);
  c.Provider()->ConfigSchemas().Validar = false;
  for (int i = 0; i < 50; ++i) nfse_teste::PreencherRps(c.NotasFiscais().New().NFSe, std::to_string(i + 1));
  c.GerarLote("1", 50, nfse::meLoteAssincrono);
  const std::string& enviado = c.WebService().Gerar.ArquivoEnvio;
  const std::string abertura = SemDeclaracao(enviado.substr(0, enviado.find("<ListaRps>") + 10));
  const Carga antes = CargaDaMaquina();
  MedirLoteEConsultaV2(c, rotulo, abertura);
  std::printf("carga da maquina (1 min): %.2f antes, %.2f depois\n", antes.um, CargaDaMaquina().um);
}

}  // namespace nfse_bench
