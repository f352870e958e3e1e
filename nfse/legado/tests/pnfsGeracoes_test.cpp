// The same RPS written by both generations for the same provider is accepted by the same
// schema.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "fiscal/dfe/tests/Ambiente.h"
#include "fiscal/util/ValidadorSchema.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/legado/layouts/pnfsNFSeW_ABRASFv2.h"
#include "nfse/tests/MunicipioTeste.h"
#include "platform/testing/caminhos.h"

namespace nfse::legado {
namespace {

// Cuts the text just after the first ?> when it starts with an XML declaration and returns other
// text unchanged. XML allows a declaration only at the very start of a document, and this RPS is
// later placed inside a lot.
std::string SemDeclaracao(const std::string& x) { return x.rfind("<?xml", 0) == 0 ? x.substr(x.find("?>") + 2) : x; }

// The current generation's RPS of provider `nome` in version 2.02 with the namespace `ns`.
std::string RpsAtual(const char* nome, const std::string& ns) {
  fiscal_teste::Instalacao inst;
  // The section number is the municipality code selected below. The production and homologation
  // keys both get `ns`, so the namespace written does not depend on the environment in use.
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
      << "[1200203]\nNome=Cruzeiro do Sul\nUF=AC\nProvedor=" << nome
      << "\nVersao=2.02\nProRecepcionar=https://127.0.0.1:1/nfse\nHomRecepcionar=https://127.0.0.1:1/nfse\n"
         "ProNameSpace="
      << ns << "\nHomNameSpace=" << ns << "\nProXMLNameSpace=" << ns << "\nHomXMLNameSpace=" << ns << "\n";
  nfse::TRUDaNFSeX c;
  nfse_teste::Preparar(c, inst.dir.path());
  c.Configuracoes().Arquivos().Salvar = false;
  c.Configuracoes().Geral().setCodigoMunicipio(1200203);
  nfse_teste::PreencherRps(c.NotasFiscais().New().NFSe, "7");
  return SemDeclaracao(c.NotasFiscais().Items(0).GerarXML());
}

// The same note in this generation's record, written by its layout writer.
std::string RpsLegado(TnfseProvedor p, const std::string& ns) {
  TNFSe n;
  n.IdentificacaoRps = {"7", "A1", trRPS};
  n.DataEmissao = {{2024, 3, 5}, {10, 0, 0, 0}};
  n.Competencia = "2024-03-05";
  // The same certificate CNPJ goes into the lot built by the test, so the RPS and the lot name one
  // provider.
  n.Prestador.Cnpj = nfse_teste::Certs().cnpj;
  n.Prestador.InscricaoMunicipal = "12345";
  n.Servico.Valores.ValorServicos = nfse::D("1000");
  n.Servico.Valores.ValorPis = nfse::D("6.5");
  n.Servico.Valores.Aliquota = 5;
  n.Servico.Valores.IssRetido = stNormal;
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
  TNFSeW w(n);
  // The layout is set first because the settings that follow go to the writer object handed out by
  // NFSeWClass().
  w.SetLayOutXML(loABRASFv2);
  w.NFSeWClass().Provedor = p;
  w.NFSeWClass().Identificador = "Id";
  w.NFSeWClass().URL = ns;
  // The message is evaluated only when GerarXml() returns false, so the alert list is not indexed
  // after a success.
  EXPECT_TRUE(w.GerarXml()) << w.NFSeWClass().Gerador.ListaDeAlertas[0];
  return w.NFSeWClass().Gerador.ArquivoFormatoXML;
}

TEST(GeracoesLegado, BothGenerationsRpsAreAcceptedByTheProvidersSchema) {
  struct Caso {
    const char* nome;
    TnfseProvedor legado;
    const char* ns;
    const char* schema;
  };
  const Caso casos[] = {
      {"Betha", proBethav2, "http://www.betha.com.br/e-nota-contribuinte-ws", "BETHA/nfse_v202.xsd"},
      {"WebISS", proWebISSv2, "http://www.abrasf.org.br/nfse.xsd", "WEBISS/nfse_v2_02.xsd"},
  };
  for (const auto& c : casos) {
    fiscal::TSchemaXML schema(testing_support::CaminhoFonte("nfse/schemas/") + c.schema);
    // The explicit std::pair fixes the element type and the second braced pair converts to it.
    // Both texts are built before the first pass of the loop.
    for (const auto& [geracao, rps] : {std::pair{"atual", RpsAtual(c.nome, c.ns)}, {"anterior", RpsLegado(c.legado, c.ns)}}) {
      // The lot declares the namespace as its default, so an RPS element without an xmlns of its
      // own inherits it. The quantity of 1 must match the single RPS inserted.
      const std::string lote = std::string("<EnviarLoteRpsSincronoEnvio xmlns=\"") + c.ns +
                               "\"><LoteRps Id=\"lote1\" versao=\"2.02\"><NumeroLote>1</NumeroLote><CpfCnpj><Cnpj>" +
                               nfse_teste::Certs().cnpj +
                               "</Cnpj></CpfCnpj><InscricaoMunicipal>12345</InscricaoMunicipal>"
                               "<QuantidadeRps>1</QuantidadeRps><ListaRps>" +
                               rps + "</ListaRps></LoteRps></EnviarLoteRpsSincronoEnvio>";
      std::string erros;
      // An EXPECT lets the remaining generation and provider still run after a rejection, and the
      // message tells which pair failed.
      EXPECT_TRUE(schema.Validar(lote, erros)) << c.nome << " " << geracao << ": " << erros << "\n" << rps;
    }
  }
}

}  // namespace
}  // namespace nfse::legado
