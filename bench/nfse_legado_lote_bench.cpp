// The older generation's note list against the current generation, in the same run: a lot
// of 50 Betha 2.02 RPS generated, each RPS signed, the lot signed and validated against the
// provider's schema. Printed, not asserted.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fiscal/dfe/tests/Ambiente.h"
#include "fiscal/util/ValidadorSchema.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/legado/pnfsNotasFiscais.h"
#include "nfse/tests/MunicipioTeste.h"
#include "nfse_lote.h"
#include "platform/testing/caminhos.h"

using namespace nfse_bench;

namespace {

// Shared by the municipality file, the older side's configuration and the hand-written lot, so
// both generations write in one namespace and can be validated against the same schema.
constexpr const char* kNs = "http://www.betha.com.br/e-nota-contribuinte-ws";
constexpr int kRps = 50;

// The older component as its notes see it, on the current component's certificate.
struct Componente : nfse::legado::TComponenteNFSeLegado {
  // Keeps a reference to the caller's SSL object rather than a copy, so that object must outlive
  // this one; both sides then sign with the same certificate setup.
  explicit Componente(fiscal::TDFeSSL& ssl) : ssl(ssl) {
    config.Provedor = nfse::legado::proBethav2;
    config.VersaoXML = "2.00";
    config.Identificador = "Id";
    config.AssinarComURI = true;
    config.NameSpace = kNs;
  }
  const nfse::legado::TConfiguracaoNotas& Configuracao() const override { return config; }
  fiscal::TDFeSSL& SSL() override { return ssl; }
  // The number alone makes the identifier, "RPS7" for RPS 7, so numbers must not repeat within a
  // lot.
  std::string GetNumID(const nfse::legado::TNFSe& n) const override { return "RPS" + n.IdentificacaoRps.Numero; }
  std::string GetPathRPS(const std::string&, const std::string&, const rtl::DateTime&) const override { return "."; }
  // Reports success without writing, which keeps disk time out of the older side's measure.
  bool Gravar(const std::string&, const std::string&) override { return true; }
  nfse::legado::TConfiguracaoNotas config;
  fiscal::TDFeSSL& ssl;
};

void Preencher(nfse::legado::TNFSe& n, const std::string& numero) {
  n.IdentificacaoRps = {numero, "A1", nfse::trRPS};
  n.DataEmissao = {{2024, 3, 5}, {10, 0, 0, 0}};
  n.Competencia = "2024-03-05";
  n.Prestador.Cnpj = nfse_teste::Certs().cnpj;
  n.Prestador.InscricaoMunicipal = "12345";
  n.Servico.Valores.ValorServicos = nfse::D("1000");
  n.Servico.Valores.ValorPis = nfse::D("6.5");
  n.Servico.Valores.Aliquota = 5;
  n.Servico.Valores.IssRetido = nfse::legado::stNormal;
  n.Servico.ItemListaServico = "1401";
  n.Servico.Discriminacao = "Troca de oleo e filtro";
  n.Servico.CodigoMunicipio = "1505304";
  n.Tomador.IdentificacaoTomador.CpfCnpj = "12345678909";
  n.Tomador.RazaoSocial = "JOAO DA SILVA";
  n.Tomador.Endereco.Endereco = "Rua B";
  n.Tomador.Endereco.Numero = "10";
  n.Tomador.Endereco.Bairro = "Centro";
  n.Tomador.Endereco.CodigoMunicipio = "1505304";
  n.Tomador.Endereco.UF = "PA";
  n.Tomador.Endereco.CEP = "68270-000";
}

}  // namespace

int main() {
  fiscal_teste::Instalacao inst;
  // The stream is a temporary, closed and flushed at the end of this statement, so the file is
  // complete before the component is prepared. Its section must match the code given to
  // setCodigoMunicipio below.
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
      << "[1200203]\nNome=Cruzeiro do Sul\nUF=AC\nProvedor=Betha\nVersao=2.02\nProRecepcionar=https://127.0.0.1:1/nfse\n"
         "HomRecepcionar=https://127.0.0.1:1/nfse\nProNameSpace="
      << kNs << "\nHomNameSpace=" << kNs << "\nProXMLNameSpace=" << kNs << "\nHomXMLNameSpace=" << kNs << "\n";
  nfse::TRUDaNFSeX c;
  nfse_teste::Preparar(c, inst.dir.path());
  c.Configuracoes().Arquivos().Salvar = false;
  c.Configuracoes().Geral().setCodigoMunicipio(1200203);
  // The provider's own validation is off because the timed step validates the lot explicitly.
  c.Provider()->ConfigSchemas().Validar = false;
  for (int i = 0; i < kRps; ++i) nfse_teste::PreencherRps(c.NotasFiscais().New().NFSe, std::to_string(i + 1));
  const std::string schema = testing_support::CaminhoFonte("nfse/schemas/BETHA/nfse_v202.xsd");
  // Built once, outside the timed step; the older side is given the schema's path on each call
  // instead.
  fiscal::TSchemaXML validador(schema);

  bool valido = true;
  auto atual = [&] {
    c.GerarLote("1", kRps, nfse::meLoteSincrono);
    std::string erro;
    // Validar stands first so that it still runs after an earlier failure; with the operands
    // swapped, short-circuiting would skip it and shorten the measured time. One failure keeps the
    // flag false.
    valido = validador.Validar(c.WebService().Gerar.ArquivoEnvio, erro) && valido;
  };

  Componente legado(c.SSL());
  nfse::legado::TNotasFiscais notas(legado);
  notas.NumeroLote = "1";
  for (int i = 0; i < kRps; ++i) Preencher(notas.Add().NFSe(), std::to_string(i + 1));
  bool validoLegado = true;
  auto anterior = [&] {
    notas.Assinar(true);
    // The lot's count is literal text, so it must change together with kRps.
    std::string lote = std::string("<EnviarLoteRpsSincronoEnvio xmlns=\"") + kNs +
                       "\"><LoteRps Id=\"lote1\" versao=\"2.02\"><NumeroLote>1</NumeroLote><CpfCnpj><Cnpj>" +
                       nfse_teste::Certs().cnpj + "</Cnpj></CpfCnpj><InscricaoMunicipal>12345</InscricaoMunicipal>"
                       "<QuantidadeRps>50</QuantidadeRps><ListaRps>";
    // Each RPS loses its XML declaration, which is not allowed in the middle of a document.
    for (std::size_t i = 0; i < notas.Count(); ++i) lote += SemDeclaracao(notas.Items(i).XMLAssinado);
    lote += "</ListaRps></LoteRps></EnviarLoteRpsSincronoEnvio>";
    // Signed only once the list is complete, since later changes to signed content would break the
    // signature.
    const std::string assinado =
        notas.AssinarLote(lote, "EnviarLoteRpsSincronoEnvio", "LoteRps", true);
    // A failure arrives as an exception; catching it lets the remaining rounds run while the flag
    // remembers it.
    try {
      notas.ValidarLote(assinado, schema);
    } catch (const std::exception& e) {
      validoLegado = false;
      std::printf("%s\n", e.what());
    }
  };

  std::vector<double> a, l;
  // Alternating the sides spreads a drift in machine load over both. Each Medir repeats its step
  // for at least 700 ms and gives the mean, so the five rounds take at least 7 s.
  for (int rodada = 0; rodada < 5; ++rodada) {
    a.push_back(Medir(atual));
    l.push_back(Medir(anterior));
  }
  // The ratio is older over current: 30 ms against 20 ms prints 1.50. The target is only printed.
  std::printf("Betha 2.02, lote de %d RPS gerado, assinado e validado: geracao atual %.2f ms; geracao anterior %.2f ms; "
              "razao %.2f (alvo <= 1.5)%s%s\n",
              kRps, Mediana(a), Mediana(l), Mediana(l) / Mediana(a), valido ? "" : "; lote atual invalido",
              validoLegado ? "" : "; lote anterior invalido");
  // Only an invalid lot in some round makes the exit code 1; a slow ratio does not.
  return valido && validoLegado ? 0 : 1;
}
