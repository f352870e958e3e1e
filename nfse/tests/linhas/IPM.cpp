// The rows of IPM 1.00 and 1.01 (nfse/provedores/IPM.cpp): its own "nfse" document, posted
// as the file of a multipart form, with the login and password as form fields (1.00) or
// under Basic authorization (1.01).
#include "nfse/RUDaNFSeXConversao.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// A password that XML escapes and that the 8-bit code page carries.
constexpr const char* kSenha = "s3gr&do<é>";

void UmItem(nfse::TNFSe& n) {
  auto& i = n.Servico.ItemServico.New();
  i.Quantidade = nfse::D("2");
  i.ValorUnitario = nfse::D("12.34");
  i.ValorTotal = nfse::D("24.68");
  i.ItemListaServico = "14.01";
  i.CodMunPrestacao = "3501905";
  i.SituacaoTributaria = 0;
  n.Servico.Valores.ValorServicos = nfse::D("1234.5");
  n.DataEmissaoRps = {{2024, 3, 5}, {9, 8, 7, 0}};
  n.Tomador.IdentificacaoTomador.Tipo = nfse::tpPF;
  n.Tomador.RazaoSocial = "JOAO & FILHOS <LTDA>";
  n.Prestador.Endereco.CodigoMunicipio = "3501905";
}

LinhaProvedor IPM(std::string versao, std::string operacao, std::string arquivo, std::string raiz) {
  LinhaProvedor l;
  l.provedor = "IPM";
  l.versao = std::move(versao);
  l.nome = "IPM" + std::string(l.versao == "1.01" ? "101" : "100") + operacao;
  l.operacao = std::move(operacao);
  l.tipoConteudo = "multipart/form-data";
  l.envelope = Envelope::Multipart;
  l.campo = std::move(arquivo);
  l.raiz = std::move(raiz);
  l.resposta = "IPM/" + l.operacao + ".xml";
  l.certificadoCliente = false;
  l.usuario = "loja";
  l.senha = kSenha;
  l.serieNFSe = "1";
  l.ajustarRps = UmItem;
  if (l.versao == "1.01") l.autorizacao = "Basic bG9qYTpzM2dyJmRvPOk+";  // "loja:" + the password in Windows-1252
  return l;
}

LinhaProvedor Gerar(std::string versao = "1.00") { return IPM(std::move(versao), "GerarNfse", "f1", "nfse"); }
LinhaProvedor ComResposta(LinhaProvedor l, const std::string& nome, const std::string& arquivo) {
  l.nome = nome;
  l.resposta = "IPM/" + arquivo;
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // 1.00: the test flag, the RPS group, decimal commas, SIAFI codes, the four empty taker
    // fields, values escaped once; no Id on the root, no activity code. The grouped answer
    // fills the note of its RPS (number and series), the HTML copy cut off; its text keeps
    // an escaped "<" as text.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.trechos = {"<nfse><nfse_teste>1</nfse_teste><identificador>nfse_7.A1</identificador><rps>"
                       "<nro_recibo_provisorio>7</nro_recibo_provisorio><serie_recibo_provisorio>A1</serie_recibo_provisorio>"
                       "<data_emissao_recibo_provisorio>05/03/2024</data_emissao_recibo_provisorio>"
                       "<hora_emissao_recibo_provisorio>09:08:07</hora_emissao_recibo_provisorio></rps><nf>"
                       "<data_fato_gerador>05/03/2024</data_fato_gerador><valor_total>1234,50</valor_total>",
                       "<valor_pis>6,50</valor_pis>",
                       "<prestador><cpfcnpj>11222333000181</cpfcnpj><cidade>6137</cidade></prestador>",
                       "<tomador><tipo>F</tipo><cpfcnpj>12345678909</cpfcnpj>",
                       "<nome_razao_social>JOAO &amp; FILHOS &lt;LTDA&gt;</nome_razao_social>",
                       "<ponto_referencia/>", "<cidade>6137</cidade>",
                       "<ddd_fone_residencial/><fone_residencial/><ddd_fax/><fone_fax/></tomador>",
                       "<itens><lista><tributa_municipio_prestador>1</tributa_municipio_prestador>"
                       "<codigo_local_prestacao_servico>6137</codigo_local_prestacao_servico>",
                       "<unidade_quantidade>2,00</unidade_quantidade><unidade_valor_unitario>12,3400000000"
                       "</unidade_valor_unitario><codigo_item_lista_servico>1401</codigo_item_lista_servico>"
                       "<descritivo>Troca de oleo e filtro</descritivo><aliquota_item_lista_servico>5,0000"
                       "</aliquota_item_lista_servico><situacao_tributaria>0</situacao_tributaria>",
                       "<forma_pagamento><tipo_pagamento>1</tipo_pagamento></forma_pagamento></nfse>"};
          l.ausentes = {"<nfse Id", "codigo_atividade", "<valor_issrf>", "\n"};
          l.lido = {{"Sucesso", "S"},    {"NumeroNota", "201"},  {"Notas", "1"},         {"Nota1", "201"},
                    {"Nota1.Rps", "7"},  {"CodigoVerificacao", "IPM201"}, {"Protocolo", "IPM201"},
                    {"Link", "https://nfse.ipm.example/nota?n=201&c=IPM201"}, {"Data", "2024-03-05 10:30:15"},
                    {"Nota1.MunicipioTomador", "Amparo/SP"}, {"SegredosSalvos", "0"}};
        }),
    // 1.01: the Id on the root, the activity code where the municipality asks for it.
    Com(Gerar("1.01"),
        [](LinhaProvedor& l) {
          l.campo = "0009-ger-nfse.xml";
          l.params = "GerarTag:codigo_atividade";
          l.ajustarRps = [](nfse::TNFSe& n) {
            UmItem(n);
            n.Servico.ItemServico[0].CodigoCnae = "4520-0/01";
          };
          l.trechos = {"<nfse Id=\"7\"><nfse_teste>1</nfse_teste>",
                       "<codigo_item_lista_servico>1401</codigo_item_lista_servico><codigo_atividade>4520001"
                       "</codigo_atividade>"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "201"}, {"SegredosSalvos", "0"}};
        }),
    // In production no test flag; without the RPS group neither identifier nor group.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "IPM100GerarNfseProducaoSemRps";
          l.producao = true;
          l.params = "NaoGerarGrupoRps:";
          l.ausentes = {"nfse_teste", "identificador", "<rps>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // An RPS number that is not a number: the identifier, no group.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "IPM100GerarNfseRpsSemNumero";
          l.ajustarRps = [](nfse::TNFSe& n) {
            UmItem(n);
            n.IdentificacaoRps.Numero = "0";
          };
          l.trechos = {"<identificador>nfse_0.A1</identificador><nf>"};
          l.ausentes = {"<rps>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // A cancelled note: its number and "C" first in "nf", no payment.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "IPM100GerarNfseCancelada";
          l.ajustarRps = [](nfse::TNFSe& n) {
            UmItem(n);
            n.SituacaoNfse = nfse::snCancelado;
            n.Numero = "55";
          };
          l.trechos = {"<nf><numero>55</numero><situacao>C</situacao><data_fato_gerador>"};
          l.ausentes = {"forma_pagamento"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // Eleven items: all written, one alert naming "lista".
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "IPM100GerarNfseOnzeItens";
          l.ajustarRps = [](nfse::TNFSe& n) {
            UmItem(n);
            for (int i = 2; i <= 11; ++i) {
              auto& s = n.Servico.ItemServico.New();
              s.Descricao = "Item " + std::to_string(i);
              s.Aliquota = nfse::D("2");
            }
          };
          l.trechos = {"<descritivo>Item 11</descritivo><aliquota_item_lista_servico>2,0000"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // A note returned for RPS 7 of another series is not the note of RPS 7 A1.
    Com(ComResposta(Gerar(), "IPM100GerarNfseOutraSerie", "GerarNfseOutraSerie.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "2"}, {"Nota1", ""}}; }),
    // An answer with the values at its root: the response and a summary, no note.
    Com(ComResposta(Gerar(), "IPM100GerarNfseSemNota", "GerarNfseSemNota.xml"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "201"}, {"Nota1", ""}, {"Links", "201:https://nfse.ipm.example/nota?n=201"}};
        }),
    Com(ComResposta(Gerar(), "IPM100GerarNfseErro", "GerarNfseErro.xml"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "N"}, {"Erros", "00095"}, {"Erro1", "CNPJ do prestador não autorizado"}};
        }),
    // A JSON error: its code padded to five digits.
    Com(ComResposta(Gerar("1.01"), "IPM101GerarNfseJson", "GerarNfseJson.json"),
        [](LinhaProvedor& l) {
          l.campo = "0009-ger-nfse.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "00012"}, {"Erro1", "Erro"}};
        }),
    // An HTML page, an answer cut short and an empty body are errors, never a success.
    Com(ComResposta(Gerar(), "IPM100GerarNfseHtml", "GerarNfseHtml.html"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}}; }),
    Com(ComResposta(Gerar(), "IPM100GerarNfseCortado", "GerarNfseCortado.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}}; }),
    Com(ComResposta(Gerar(), "IPM100GerarNfseVazio", "GerarNfseVazio.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}}; }),
    // 1.00 without the login: refused before anything is sent.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "IPM100GerarNfseSemUsuario";
          l.usuario = "";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),

    // The lot query by the protocol, escaped once.
    Com(IPM("1.00", "ConsultarLote", "PROT1-con-lot.xml", "nfse"),
        [](LinhaProvedor& l) {
          l.protocolo = "P&1";
          l.campo = "P&1-con-lot.xml";
          l.trechos = {"<nfse><pesquisa><codigo_autenticidade>P&amp;1</codigo_autenticidade></pesquisa></nfse>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "201"}, {"Notas", "1"}, {"Nota1", "201"}, {"Nota1.Rps", "7"},
                    {"Alertas", "00001:Sucesso"}};
        }),
    Com(IPM("1.00", "ConsultarNFSePorRps", "7A1-con-nfse-rps.xml", "consulta_rps"),
        [](LinhaProvedor& l) {
          l.trechos = {"<consulta_rps><cidade>6137</cidade><serie_rps>1</serie_rps><numero_rps>7</numero_rps></consulta_rps>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "201"}, {"DescSituacao", "Emitida"}};
        }),
    // 1.01 offers no query by RPS: nothing is sent.
    Com(IPM("1.01", "ConsultarNFSePorRps", "", "consulta_rps"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    // A query the layout cannot express is refused, not sent empty.
    Com(IPM("1.00", "ConsultarNFSePorFaixa", "", "nfse"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X001"}};
        }),
    // The query by number needs the series.
    Com(IPM("1.00", "ConsultarNFSePorNumero", "", "nfse"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X112"}};
        }),

    // The cancellation: 1.00 without the note's series, 1.01 with it.
    Com(IPM("1.00", "Cancelar", "101-ped-can.xml", "nfse"),
        [](LinhaProvedor& l) {
          l.motivoCancelamento = "Valor & <errado>";
          l.trechos = {"<nfse><nf><numero>101</numero><situacao>C</situacao><observacao>Valor &amp; &lt;errado&gt;"
                       "</observacao></nf><prestador><cpfcnpj>11222333000181</cpfcnpj><cidade>6137</cidade>"
                       "</prestador></nfse>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "101"}, {"Situacao", "2"}, {"SegredosSalvos", "0"}};
        }),
    Com(IPM("1.01", "Cancelar", "101-ped-can.xml", "nfse"),
        [](LinhaProvedor& l) {
          l.trechos = {"<nf><numero>101</numero><serie_nfse>1</serie_nfse><situacao>C</situacao>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "101"}};
        }),
    // The request form of the cancellation, where the municipality asks for it.
    Com(IPM("1.00", "Cancelar", "101-ped-can.xml", "solicitacao_cancelamento"),
        [](LinhaProvedor& l) {
          l.nome = "IPM100CancelarSolicitacao";
          l.params = "SolicitarCancelamento:";
          l.trechos = {"<solicitacao_cancelamento><prestador><cpfcnpj>11222333000181</cpfcnpj><cidade>6137</cidade>"
                       "</prestador><documentos><nfse><numero>101</numero><serie>1</serie><observacao>Erro na emissao"
                       "</observacao></nfse></documentos></solicitacao_cancelamento>"};
          l.ausentes = {"substituta"};
          l.lido = {{"Sucesso", "S"}};
        }),
    Com(IPM("1.00", "Cancelar", "", "nfse"),
        [](LinhaProvedor& l) {
          l.nome = "IPM100CancelarSemSerie";
          l.serieNFSe = "";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X112"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(IPM, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// The SIAFI codes IPM writes, for a dozen of its municipalities as its own table gives
// them (repasse/sped-nfse-ipm, municipios_ipm.json, "tom").
TEST(IPMCodigosSIAFI, MunicipiosDoProvedor) {
  const std::pair<int, const char*> casos[] = {
      {4202909, "8055"}, {4207650, "9951"}, {4118204, "7745"}, {4214607, "8287"}, {4219408, "8381"}, {4127502, "7923"},
      {4115853, "5531"}, {4114005, "7673"}, {4104204, "7481"}, {4202057, "5549"}, {4206504, "8127"}, {4218301, "8359"}};
  for (const auto& [ibge, siafi] : casos) {
    EXPECT_EQ(nfse::CodIBGEToCodSIAFI(ibge), siafi) << ibge;
    EXPECT_EQ(nfse::CodSIAFIToCodIBGE(siafi), std::to_string(ibge)) << siafi;
  }
}

}  // namespace
}  // namespace nfse_teste
