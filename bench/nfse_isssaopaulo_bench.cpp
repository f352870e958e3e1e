// The São Paulo provider (its own layout, each RPS with the certificate's RSA-SHA1 of its
// key text, the lot signed whole): a lot of 50 RPS built, signed and written by the
// provider, against the same 51 signatures of prebuilt texts alone; and its lot answer of
// 50 NFS-e read into notes, against libxml2 parsing it. Round after round; the medians
// compared. Printed, not asserted.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/medida.h"
#include "bench/nfse_lote.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXProvider.h"
#include "nfse/tests/MunicipioTeste.h"

using namespace nfse_bench;

namespace {

constexpr int kRps = 50;
constexpr int kRodadas = 5;
constexpr const char* kNs = "http://www.prefeitura.sp.gov.br/nfe";

// The provider's reading of a lot answer, a protected step reached through a member
// pointer named in a derived class.
struct Leitor : nfse::TRUDaNFSeXProvider {
  static constexpr auto Lote = &Leitor::TratarRetornoConsultaLoteRps;
};

std::string Nfe(int i) {
  const std::string n = std::to_string(200 + i), r = std::to_string(i + 1);
  return "<NFe xmlns=\"\"><Assinatura>c2lnbmF0dXJl</Assinatura><ChaveNFe><InscricaoPrestador>12345</InscricaoPrestador>"
         "<NumeroNFe>" + n + "</NumeroNFe><CodigoVerificacao>XY" + n + "</CodigoVerificacao></ChaveNFe><DataEmissaoNFe>"
         "2024-03-05T10:00:07</DataEmissaoNFe><NumeroLote>4711</NumeroLote><ChaveRPS><InscricaoPrestador>12345"
         "</InscricaoPrestador><SerieRPS>A1</SerieRPS><NumeroRPS>" + r + "</NumeroRPS></ChaveRPS><TipoRPS>RPS</TipoRPS>"
         "<DataEmissaoRPS>2024-03-05</DataEmissaoRPS><CPFCNPJPrestador><CNPJ>11222333000181</CNPJ></CPFCNPJPrestador>"
         "<RazaoSocialPrestador>AUTO PECAS TESTE</RazaoSocialPrestador><EnderecoPrestador><Logradouro>DAS FLORES"
         "</Logradouro><Cidade>3550308</Cidade><UF>SP</UF></EnderecoPrestador><StatusNFe>N</StatusNFe><TributacaoNFe>T"
         "</TributacaoNFe><OpcaoSimples>0</OpcaoSimples><ValorServicos>1000</ValorServicos><ValorDeducoes>0"
         "</ValorDeducoes><ValorPIS>6.50</ValorPIS><CodigoServico>1401</CodigoServico><AliquotaServicos>0.05"
         "</AliquotaServicos><ValorISS>50</ValorISS><ISSRetido>false</ISSRetido><CPFCNPJTomador><CPF>12345678909</CPF>"
         "</CPFCNPJTomador><RazaoSocialTomador>JOAO DA SILVA</RazaoSocialTomador><EnderecoTomador><Logradouro>Rua B"
         "</Logradouro><Cidade>3550308</Cidade><UF>SP</UF></EnderecoTomador><Discriminacao>Troca de oleo|e filtro"
         "</Discriminacao></NFe>";
}

}  // namespace

int main() {
  nfse_teste::Instalacao inst;
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
      << "[3550308]\nNome=Sao Paulo\nUF=SP\nProvedor=ISSSaoPaulo\nHomRecepcionar=https://127.0.0.1:1/sp\nHomNameSpace=" << kNs
      << "\nHomXMLNameSpace=" << kNs << "\n";
  nfse::TRUDaNFSeX c;
  nfse_teste::Preparar(c, inst.dir.path());
  c.Configuracoes().Arquivos().Salvar = false;
  c.Configuracoes().Geral().setCodigoMunicipio(3550308);
  c.Provider()->ConfigSchemas().Validar = false;
  for (int i = 0; i < kRps; ++i) nfse_teste::PreencherRps(c.NotasFiscais().New().NFSe, std::to_string(i + 1));

  auto gerar = [&] {
    c.GerarLote("1", kRps, nfse::meLoteAssincrono);
    if (c.WebService().Gerar.Erros.Count()) std::printf("erro: %s\n", c.WebService().Gerar.Erros[0].Descricao.c_str());
  };
  gerar();
  // The same signatures alone: each RPS's 86-character key text, and the lot as written.
  std::string lote = c.WebService().Gerar.ArquivoEnvio;
  if (const auto s = lote.find("<Signature"); s != std::string::npos) lote.erase(s, lote.find("</Signature>", s) + 12 - s);
  std::vector<std::string> textos;
  for (int i = 0; i < kRps; ++i)
    textos.push_back("00012345A1   " + std::string(12 - std::to_string(i + 1).size(), '0') + std::to_string(i + 1) +
                     "20240305TNN00000000010000000000000000000001401100012345678909");
  auto soAssinar = [&] {
    for (const auto& t : textos) c.SSL().CalcHash(t, fiscal::dgstSHA1, fiscal::outBase64, true);
    c.SSL().Assinar(lote, "PedidoEnvioLoteRPS", "", "", "", "", "ID");
  };
  // What the lot spends besides its signatures: the 50 RPS written.
  auto soEscrever = [&] {
    for (std::size_t i = 0; i < c.NotasFiscais().Count(); ++i) c.NotasFiscais().Items(i).GerarXML();
  };
  std::vector<double> g, s, e;
  for (int rodada = 0; rodada < kRodadas; ++rodada) {
    g.push_back(Medir(gerar));
    s.push_back(Medir(soAssinar));
    e.push_back(Medir(soEscrever));
  }
  std::printf("ISSSaoPaulo: lote de %d RPS gerado e assinado: %.2f ms; so as %d assinaturas: %.2f ms; razao %.2f (alvo <= 1.5)\n",
              kRps, Mediana(g), kRps + 1, Mediana(s), Mediana(g) / Mediana(s));
  std::printf("  dos quais: os %d RPS escritos %.2f ms (%.1f us cada)\n", kRps, Mediana(e), 1000 * Mediana(e) / kRps);

  std::string resposta = std::string("<RetornoConsulta xmlns=\"") + kNs +
                         "\"><Cabecalho xmlns=\"\" Versao=\"1\"><Sucesso>true</Sucesso></Cabecalho>";
  for (int i = 0; i < kRps; ++i) resposta += Nfe(i);
  resposta += "</RetornoConsulta>";
  nfse::TNFSeConsultaLoteRpsResponse r;
  auto* p = c.Provider();
  MedirLeitura("ISSSaoPaulo", resposta, [&] {
    r.Erros.Clear();
    r.ArquivoRetorno = resposta;
    (p->*Leitor::Lote)(r);
    if (r.Erros.Count()) std::printf("erro: %s\n", r.Erros[0].Descricao.c_str());
    return c.NotasFiscais().Count();
  });
  const Carga carga = CargaDaMaquina();
  std::printf("carga da maquina: %.2f %.2f %.2f\n", carga.um, carga.cinco, carga.quinze);
  return 0;
}
