// The rows of CTA (nfse/provedores/CTA.cpp): its own "RpsNfse" lot and "CancelaNfse",
// each an XML file of a multipart form, with a security key made of the company's CNPJ,
// access key and the time of the request.
#include <filesystem>
#include <fstream>

#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/MunicipioTeste.h"
#include "nfse/tests/TabelaProvedores.h"
#include "platform/testing/caminhos.h"

namespace nfse_teste {
namespace {

// An access key that XML escapes and that the 8-bit code page carries: never sent, and
// found in no saved file.
constexpr const char* kChave = "CH&<ç77>";

void DoisItens(nfse::TNFSe& n) {
  auto& a = n.Servico.ItemServico.New();
  a.Quantidade = nfse::D("2.5");
  a.Descricao = "Oleo & filtro <5W30>";
  a.ValorUnitario = nfse::D("100");
  auto& b = n.Servico.ItemServico.New();
  b.Quantidade = nfse::D("3");
  b.Descricao = "Lavagem";
  b.ValorUnitario = nfse::D("10.50");
  n.Tomador.IdentificacaoTomador.Tipo = nfse::tpPF;
}

LinhaProvedor CTA(std::string operacao, std::string campo, std::string raiz) {
  LinhaProvedor l;
  l.nome = "CTA" + operacao;
  l.provedor = "CTA";
  l.versao = "2.00";
  l.operacao = std::move(operacao);
  l.tipoConteudo = "multipart/form-data";
  l.envelope = Envelope::Multipart;
  l.campo = std::move(campo);
  l.raiz = std::move(raiz);
  l.resposta = "CTA/" + l.operacao + ".xml";
  l.certificadoCliente = false;
  l.chaveAcesso = kChave;
  l.ajustarRps = DoisItens;
  return l;
}

LinhaProvedor Lote() { return CTA("EnviarLote", "0009-env-lot.xml", "RpsNfse"); }
LinhaProvedor Cancelamento() { return CTA("Cancelar", "101-ped-can.xml", "CancelaNfse"); }

LinhaProvedor ComResposta(LinhaProvedor l, const std::string& nome, const std::string& arquivo) {
  l.nome = nome;
  l.resposta = "CTA/" + arquivo;
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot: the version and Id on its root, the key and the test flag, the issuer from
    // the company and its first note, two lines written and three empty ones, the 2.5
    // quantity kept and in the totals, every text escaped once.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.trechos = {"<RpsNfse versao=\"2.00\" Id=\"0009\"><ChaveSeguranca>",
                       "</ChaveSeguranca><Producao>1</Producao><Prestador><DataEmissao>",
                       "</DataEmissao><Cnpj>11222333000181</Cnpj><InscricaoEstadual></InscricaoEstadual>"
                       "<InscricaoMunicipal>12345</InscricaoMunicipal><OptanteSimplesNacional>2</OptanteSimplesNacional>"
                       "<IncentivoFiscal>2</IncentivoFiscal></Prestador><ListaRps><Rps><IdentificacaoRps><Numero>7</Numero>"
                       "<Competencia>2024-03-05T00:00:00</Competencia><TipodeTributacao>0</TipodeTributacao>",
                       "<Servico1><QuantidadeDoItem>2.5</QuantidadeDoItem><DescritivoDoItem>Oleo &amp; filtro &lt;5W30&gt;"
                       "</DescritivoDoItem><ValorUnitarioDoItem>100.00</ValorUnitarioDoItem><ValorTotalDoItem>250.00"
                       "</ValorTotalDoItem></Servico1><Servico2><QuantidadeDoItem>3</QuantidadeDoItem>",
                       "<ValorTotalDoItem>31.50</ValorTotalDoItem></Servico2>",
                       "<Servico5><QuantidadeDoItem>0</QuantidadeDoItem><DescritivoDoItem/>"
                       "<ValorUnitarioDoItem>0.00</ValorUnitarioDoItem><ValorTotalDoItem>0.00</ValorTotalDoItem></Servico5>"
                       "<Valores><ValorTotalDosServicos>281.50</ValorTotalDosServicos>",
                       "<Aliquota>5.00</Aliquota>", "<IssRetido>2</IssRetido><ResponsavelRetencao>1</ResponsavelRetencao>",
                       "<ValorPIS>6.50</ValorPIS>", "<Tomador><Tipo>2</Tipo><CpfCnpj>12345678909</CpfCnpj>",
                       "</Tomador><Endereco><TipoLogradouro/><Logradouro>Rua B</Logradouro>",
                       "<CodigoMunicipio>3501905</CodigoMunicipio><Uf>SP</Uf>", "<Cep>68270000</Cep>",
                       "</Rps><Rps><IdentificacaoRps><Numero>8</Numero>"};
          l.ausentes = {"Servico6", "CH&amp;", "\n"};
          l.lido = {{"Sucesso", "S"}, {"Resumos", "7:"}, {"DescSituacao", "Aguardando processamento"},
                    {"SegredosSalvos", "0"}};
        }),
    // Three notes: the issuer's state registration and options come from the first alone.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "CTAEnviarLotePrimeiraNota";
          l.operacao = "EnviarLoteQuatro";
          l.ajustarRps = [](nfse::TNFSe& n) {
            DoisItens(n);
            const bool primeira = n.IdentificacaoRps.Numero == "7";
            n.Prestador.IdentificacaoPrestador.InscricaoEstadual = "IE" + n.IdentificacaoRps.Numero;
            n.OptanteSimplesNacional = primeira ? nfse::snSim : nfse::snNao;
            n.IncentivadorCultural = primeira ? nfse::snNao : nfse::snSim;
          };
          l.trechos = {"<InscricaoEstadual>IE7</InscricaoEstadual><InscricaoMunicipal>12345</InscricaoMunicipal>"
                       "<OptanteSimplesNacional>1</OptanteSimplesNacional><IncentivoFiscal>2</IncentivoFiscal>",
                       "<Numero>10</Numero>"};
          l.ausentes = {"IE8", "IE9", "IE10"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // Six entries: five lines, the sixth neither written nor in the total, and the alert.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "CTAEnviarLoteSeisItens";
          l.ajustarRps = [](nfse::TNFSe& n) {
            for (int i = 1; i <= 6; ++i) {
              auto& s = n.Servico.ItemServico.New();
              s.Quantidade = nfse::D("1");
              s.Descricao = "Item " + std::to_string(i);
              s.ValorUnitario = nfse::D("10");
            }
            // Every other field the layout asks for, so the lines' alert is the only one.
            auto& t = n.Tomador;
            t.IdentificacaoTomador.Tipo = nfse::tpPF;
            t.IdentificacaoTomador.InscricaoMunicipal = "998";
            t.IdentificacaoTomador.InscricaoEstadual = "ISENTO";
            t.Endereco.TipoLogradouro = "Rua";
            t.Endereco.Complemento = "Sala 2";
            t.Endereco.CodigoPais = 1058;
            t.Contato.Telefone = "(19) 3808-1234";
            t.Contato.Email = "joao@example.com";
            n.Servico.CodigoCnae = "4520-0/01";
            n.Servico.CodigoTributacaoMunicipio = "1401";
            n.OutrasInformacoes = "Garantia de 90 dias";
          };
          l.trechos = {"<DescritivoDoItem>Item 5</DescritivoDoItem>",
                       "<ValorTotalDosServicos>50.00</ValorTotalDosServicos>"};
          l.ausentes = {"Item 6", "Servico6"};
          l.lido = {{"Sucesso", "S"}, {"Alertas", ":TAG:<Rps> ID:#1/Servico() - Número de ocorrências maior que o máximo permitido - Máximo 5."}};
        }),
    // In production the flag is 2.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "CTAEnviarLoteProducao";
          l.producao = true;
          l.trechos = {"<Producao>2</Producao>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // The service's errors, read by the charset the answer declares; an empty one is no error.
    Com(ComResposta(Lote(), "CTAEnviarLoteErro", "EnviarLoteErro.xml"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "N"}, {"Erros", ""}, {"Erro1", "Inscrição municipal não confere"}, {"Resumos", ":"}};
        }),
    // A plain text answer is one error holding it.
    Com(ComResposta(Lote(), "CTAEnviarLoteTexto", "EnviarLoteTexto.txt"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", ""}, {"Erro1", "Erro interno"}}; }),
    // An HTML page, an answer cut short and an empty body are errors, never a success.
    Com(ComResposta(Lote(), "CTAEnviarLoteHtml", "EnviarLoteHtml.html"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}}; }),
    Com(ComResposta(Lote(), "CTAEnviarLoteCortado", "EnviarLoteCortado.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}}; }),
    Com(ComResposta(Lote(), "CTAEnviarLoteVazio", "EnviarLoteVazio.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}}; }),

    // The cancellation, posted as the first call of its provider: version and Id on the
    // root, the reason escaped once; the returned note stored with its link unescaped.
    Com(Cancelamento(),
        [](LinhaProvedor& l) {
          l.motivoCancelamento = "Valor & <errado>";
          l.trechos = {"<CancelaNfse versao=\"2.00\" Id=\"101\"><ChaveSeguranca>",
                       "</ChaveSeguranca><Producao>1</Producao><Prestador><DataEmissao>",
                       "</DataEmissao><Cnpj>11222333000181</Cnpj></Prestador><Nfse><IdentificacaoNfse><Numero>101</Numero>"
                       "<Justificativa>Valor &amp; &lt;errado&gt;</Justificativa></IdentificacaoNfse></Nfse></CancelaNfse>"};
          l.ausentes = {"<?xml"};
          l.lido = {{"Sucesso", "S"},
                    {"NumeroNota", "101"},
                    {"Situacao", "2"},
                    {"DescSituacao", "Cancelada"},
                    {"Link", "https://nfse.cta.example/nota?n=101&c=K3X9"},
                    {"Data", "2024-03-05 10:30:15"},
                    {"Notas", "1"},
                    {"SegredosSalvos", "0"}};
        }),
    // An answer with the values at its root: read, no note stored.
    Com(ComResposta(Cancelamento(), "CTACancelarSemNotas", "CancelarSemNotas.xml"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "101"}, {"DescSituacao", "Cancelada"}, {"Notas", "0"},
                    {"Links", "101:https://nfse.cta.example/nota?n=101"}};
        }),
    Com(ComResposta(Cancelamento(), "CTACancelarErro", "CancelarErro.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", ""}, {"Erro1", "Nota 101 já cancelada"}}; }),
    // An answer that names no note is no cancellation.
    Com(ComResposta(Cancelamento(), "CTACancelarSemResposta", "CancelarSemResposta.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}}; }),
    // Without a reason nothing is sent.
    Com(Cancelamento(),
        [](LinhaProvedor& l) {
          l.nome = "CTACancelarSemMotivo";
          l.motivoCancelamento = "";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X110"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(CTA, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// The security key of each request, against digests computed apart from the program
// (SHA-256 and SHA-1 of FIPS 180-4, Base64 of RFC 4648) for a fixed clock: two lots and a
// cancellation in the same second each take their own second, so no two share a key;
// none of the keys is in any file saved.
TEST(CTAChaveSeguranca, CadaPedidoTemSuaChave) {
  MunicipioLoopback municipio(testing_support::CaminhoFonte("nfse/tests/respostas"), false);
  municipio.Responder("CTA/EnviarLote.xml");
  fiscal_teste::Instalacao inst;
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
      << "[3501905]\nNome=Amparo\nUF=SP\nProvedor=CTA\nVersao=2.00\nProRecepcionar=" << municipio.Url("/nfse")
      << "\nHomRecepcionar=" << municipio.Url("/nfse") << "\n";
  nfse::TRUDaNFSeX c;
  Preparar(c, inst.dir.path());
  c.Configuracoes().Geral().setCodigoMunicipio(3501905);
  c.Configuracoes().WebServices().Salvar = true;
  c.Configuracoes().Geral().ConsultaLoteAposEnvio = false;
  c.Configuracoes().Geral().ConsultaAposCancelar = false;
  // A company of its own: the last second used is kept per company for the process.
  c.Configuracoes().Geral().Emitente.CNPJ = "33000167000101";
  c.Configuracoes().Geral().Emitente.WSChaveAcesso = "chaveç";
  c.Relogio = [] { return rtl::DateTime{{2024, 3, 5}, {10, 0, 0, 400}}; };
  for (int i = 0; i < 2; ++i) {
    c.NotasFiscais().Clear();
    auto& n = c.NotasFiscais().New().NFSe;
    PreencherRps(n, "7");
    DoisItens(n);
    c.Emitir("9", nfse::meLoteAssincrono, false);
    ASSERT_TRUE(c.WebService().Emite.Sucesso) << c.WebService().Emite.Erros.Count();
  }
  nfse::TInfCancelamento inf;
  inf.NumeroNFSe = "101";
  inf.MotCancelamento = "Erro na emissao";
  municipio.Responder("CTA/Cancelar.xml");
  c.CancelarNFSe(inf);
  ASSERT_TRUE(c.WebService().CancelaNFSe.Sucesso);

  const auto pedidos = municipio.Pedidos();
  ASSERT_EQ(pedidos.size(), 3u);
  const char* esperados[][2] = {
      {"2024-03-05T10:00:00", "N2M2YTRiM2FiNzg4M2QzODE3YTM3YTBlMzJjYjQ1NzhlYzU3NmU5M2ZmMmMxNzMxOGQzNGQ1NTNkZjRkODExOQ=="},
      {"2024-03-05T10:00:01", "Y2E0ZDRkOTM4MjljMDcyYzdjYjc2ODY4OTA2YjlhNzliMzQ3NzgxZDkwMzYyN2QzNWMyMzM1YzI5ZjkwNGM0Mw=="},
      {"2024-03-05T10:00:02", "lsHd7vTl++Guehsv/TWsFYokssQ="}};
  for (std::size_t i = 0; i < pedidos.size(); ++i) {
    const std::string m = MensagemDoPedido(pedidos[i], "");
    EXPECT_NE(m.find(std::string("<ChaveSeguranca>") + esperados[i][1] + "</ChaveSeguranca>"), std::string::npos) << m;
    EXPECT_NE(m.find(std::string("<DataEmissao>") + esperados[i][0] + "</DataEmissao>"), std::string::npos) << m;
  }
  for (const auto& f : std::filesystem::recursive_directory_iterator(inst.dir.path())) {
    if (!f.is_regular_file()) continue;
    std::ifstream in(f.path(), std::ios::binary);
    const std::string t((std::istreambuf_iterator<char>(in)), {});
    for (const auto& e : esperados) EXPECT_EQ(t.find(e[1]), std::string::npos) << f.path();
  }
}

}  // namespace
}  // namespace nfse_teste
