// The Giss provider (ABRASF 2.04, the lot signed): a lot of 50 RPS built, signed and written
// by the provider, against signing the same prebuilt lot alone; and its answer of 50 NFS-e
// read into notes, against libxml2 parsing it. Round after round; the medians compared.
// Printed, not asserted.
#include <libxml/parser.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/medida.h"
#include "bench/nfse_lote.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/MunicipioTeste.h"

using namespace nfse_bench;

namespace {

constexpr int kRps = 50;
constexpr int kRodadas = 5;

}  // namespace

int main() {
  nfse_teste::Instalacao inst;
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
      << "[3547809]\nNome=Santo Andre\nUF=SP\nProvedor=Giss\nVersao=2.04\nProRecepcionar=https://127.0.0.1:1/giss\n"
         "HomRecepcionar=https://127.0.0.1:1/giss\n";
  nfse::TRUDaNFSeX c;
  nfse_teste::Preparar(c, inst.dir.path());
  c.Configuracoes().Arquivos().Salvar = false;
  c.Configuracoes().Geral().setCodigoMunicipio(3547809);
  c.Provider()->ConfigSchemas().Validar = false;
  for (int i = 0; i < kRps; ++i) {
    auto& n = c.NotasFiscais().New().NFSe;
    nfse_teste::PreencherRps(n, std::to_string(i + 1));
    n.Servico.CodigoMunicipio = n.Tomador.Endereco.CodigoMunicipio = "3547809";
  }

  // The lot as the provider writes it, unsigned, to sign alone.
  auto gerar = [&] {
    c.GerarLote("1", kRps, nfse::meLoteAssincrono);
    if (c.WebService().Gerar.Erros.Count()) std::printf("erro: %s\n", c.WebService().Gerar.Erros[0].Descricao.c_str());
  };
  gerar();
  std::string lote = c.WebService().Gerar.ArquivoEnvio;
  if (const auto s = lote.find("<Signature"); s != std::string::npos)
    lote.erase(s, lote.find("</Signature>", s) + 12 - s);
  auto soAssinar = [&] { c.SSL().Assinar(lote, "EnviarLoteRpsEnvio", "LoteRps", "", "", "", "Id"); };

  // What the lot spends besides its one signature: the 50 RPS written, and the lot's file.
  auto soEscrever = [&] {
    for (std::size_t i = 0; i < c.NotasFiscais().Count(); ++i) c.NotasFiscais().Items(i).GerarXML();
  };
  auto soGravar = [&] { c.Gravar("bench-env-lot.xml", lote); };

  std::vector<double> g, s, e, a;
  for (int rodada = 0; rodada < kRodadas; ++rodada) {
    g.push_back(Medir(gerar));
    s.push_back(Medir(soAssinar));
    e.push_back(Medir(soEscrever));
    a.push_back(Medir(soGravar));
  }
  std::printf("Giss 2.04: lote de %d RPS gerado, assinado e gravado: %.2f ms; so a assinatura: %.2f ms; razao %.2f (alvo <= 1.5)\n",
              kRps, Mediana(g), Mediana(s), Mediana(g) / Mediana(s));
  std::printf("  dos quais: os %d RPS escritos %.2f ms (%.1f us cada), o arquivo do lote gravado %.2f ms\n", kRps,
              Mediana(e), 1000 * Mediana(e) / kRps, Mediana(a));

  // Its answer of 50 NFS-e as the municipality sends them.
  nfse_teste::MunicipioV2 m;
  std::string resposta = "<ConsultarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Situacao>4</Situacao><ListaNfse>";
  for (int i = 0; i < kRps; ++i) {
    const std::string r = SemDeclaracao(c.NotasFiscais().Items(i).GerarXML());
    const auto a = r.find("<InfDeclaracaoPrestacaoServico");
    resposta += m.CompNfse(r.substr(a, r.rfind("</Rps>") - a));
  }
  resposta += "</ListaNfse></ConsultarLoteRpsResposta>";
  MedirLeitura("Giss 2.04", resposta, [&] {
    c.NotasFiscais().Clear();
    c.NotasFiscais().LoadFromLoteNfse(resposta);
    return c.NotasFiscais().Count();
  });
  const Carga carga = CargaDaMaquina();
  std::printf("carga da maquina: %.2f %.2f %.2f\n", carga.um, carga.cinco, carga.quinze);
  return 0;
}
