// The rows of Conam (nfse/provedores/Conam.cpp): its own "Reg20Item" records in a lot with
// the "Reg90" totals and the company's login group, on plain SOAP 1.1 operations of the
// "NFe" service without a certificate.
#include <fstream>

#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/MunicipioTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// A password that XML escapes: sent escaped once, found in no saved file in any form.
constexpr const char* kSenha = "S&nha<1>";
// The expected login group, with the password in CodigoContribuinte already escaped once: "&"
// stands as &amp; and "<" as &lt;. It is typed out rather than built from kSenha, so a change to
// that password must be repeated here.
const std::string kLogin =
    "<Login><CodigoUsuario>conam01</CodigoUsuario><CodigoContribuinte>S&amp;nha&lt;1&gt;</CodigoContribuinte></Login>";

// Builds the base row that each table entry then adjusts. With "EnviarLote" and "PROCESSARPS" the
// action ends in "AWS_NFE.PROCESSARPS", the body element is "ws_nfe.PROCESSARPS" and the canned
// answer is "Conam/EnviarLote.xml". An entry that varies an operation sets its own nome, and its
// own resposta when the answer differs.
LinhaProvedor Conam(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Conam" + operacao;
  l.provedor = "Conam";
  l.versao = "2.00";
  l.operacao = operacao;
  l.acao = "NFeaction/AWS_NFE." + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = "ws_nfe." + soap;
  // The message sits directly in the body element. The link rows that are sent replace this with
  // the path to the child Xml_entrada.
  l.campo = l.corpo;
  l.raiz = std::move(raiz);
  l.resposta = "Conam/" + operacao + ".xml";
  l.certificadoCliente = false;
  l.usuario = "conam01";
  // The raw password goes in here, so a match with kLogin shows that the escaping happened on the
  // way out.
  l.senha = kSenha;
  l.params = "AliasCidade:sp.taubate";
  return l;
}

// RPS 7: 100,00 on the 10th of March, a Simples Nacional taxpayer at 2%, a taker typed with
// dots and dash, a phone with area code, a town with an apostrophe, COFINS and IR withheld,
// a description of two lines, two copies by e-mail. RPS 8: 50,25 on the 2nd, a consumer
// without document, no series, its e-mail alone.
void DuasNotas(nfse::TNFSe& n) {
  // Set for both notes. RPS 7 gets a taker's town of its own below; RPS 8 gets none here and is
  // expected with MunTom TAUBATE, this town in capitals.
  n.Prestador.Endereco.xMunicipio = "Taubate";
  n.Prestador.Endereco.UF = "SP";
  n.Tomador.Contato.Email = "joao@cliente.example";
  if (n.IdentificacaoRps.Numero == "7") {
    n.Servico.Valores.ValorServicos = nfse::D("100");
    // The first note of the lot has the later date. DTIni must therefore come from RPS 8
    // (02/03/2024) and DTFin from this one (10/03/2024), which a writer that simply took the first
    // and last notes would get wrong.
    n.DataEmissao = {{2024, 3, 10}, {9, 0, 0, 0}};
    // This option, its date and AliquotaSN are what the row expects as TipoTrib 4, DtAdeSN
    // 01/01/2020 and AlqIssSN_IP 2,00 in the lot's heading.
    n.OptanteSimplesNacional = nfse::snSim;
    n.DataOptanteSimplesNacional = {{2020, 1, 1}, {}};
    n.Servico.Valores.AliquotaSN = nfse::D("2");
    // Only the digits are expected in the message: 12345678909.
    n.Tomador.IdentificacaoTomador.CpfCnpj = "123.456.789-09";
    n.Tomador.IdentificacaoTomador.InscricaoMunicipal = "998877";
    // The area code is dropped along with the punctuation, leaving 36321234.
    n.Tomador.Contato.Telefone = "(12) 3632-1234";
    // The apostrophe becomes a space and the name goes to capitals: SANTA BARBARA D OESTE.
    n.Tomador.Endereco.xMunicipio = "Santa Barbara D'Oeste";
    n.Tomador.Endereco.UF = "SP";
    // On a value of 100, 3% gives 3,00 and 1.5% gives 1,50. These become the two Reg30 items that
    // QtdReg30 counts, and they raise ValorTributos from the 13,00 of the next row to 17,50.
    n.Servico.Valores.AliquotaCofins = nfse::D("3");
    n.Servico.Valores.ValorCofins = nfse::D("3");
    n.Servico.Valores.AliquotaIr = nfse::D("1.5");
    n.Servico.Valores.ValorIr = nfse::D("1.5");
    // The semicolon marks the line break of the description. The message is expected to hold two
    // backslashes in its place; the C++ literal in the row shows four because each one is escaped.
    n.Servico.Discriminacao = "Troca de oleo;Filtro";
    // One copy more than the record holds: Email1 takes the taker's own address, Email2 and Email3
    // the first two copies, and the row checks that copia3 appears nowhere.
    for (const char* e : {"copia1@cliente.example", "copia2@cliente.example", "copia3@cliente.example"})
      n.email.New().emailCC = e;
  } else {
    // Together with the 100 of RPS 7 this makes the 150,25 expected in ValorNFS of the totals.
    n.Servico.Valores.ValorServicos = nfse::D("50.25");
    n.DataEmissao = {{2024, 3, 2}, {9, 0, 0, 0}};
    // An empty series is expected in the record as "001", not as an empty element.
    n.IdentificacaoRps.Serie.clear();
    n.Tomador.IdentificacaoTomador.CpfCnpj = "CONSUMIDOR";
    // A phone is given on purpose although the record is expected with an empty Telefone: for this
    // consumer the number must be left out even when it is known.
    n.Tomador.Contato.Telefone = "(12) 3632-1234";
  }
}

// Fills in what a Conam cancellation asks for beyond the note's number and the reason. The rows
// share it so that a refusal can be traced to the one thing a row changes: the service's answer,
// or the value taken away.
void CancelamentoCompleto(nfse::TInfCancelamento& i) {
  i.SerieNFSe = "E";
  i.NumeroRps = 7;
  i.SerieRps = "A1";
  i.ValorNFSe = nfse::D("12.5");
}

// Built at static initialization from kLogin, so kLogin has to stay defined above it: within one
// source file such objects are initialized in the order of their definitions. Each entry starts
// from a fresh Conam(...) row, hence nothing set in one lambda reaches the next.
const std::vector<LinhaProvedor> kLinhas = {
    // The lot: the period and month of the earliest note, the taxation of the first, the
    // totals in "#.00" with ","; the records as the layout writes them.
    Com(Conam("EnviarLote", "PROCESSARPS", "Sdt_processarpsin"),
        [](LinhaProvedor& l) {
          l.ajustarRps = DuasNotas;
          // Each fragment is contiguous text, so it fixes the order of the elements and the
          // absence of others between them, not only their values. The gaps between fragments are
          // left unchecked. In the totals a zero is written ",00", without a digit before the
          // comma.
          l.trechos = {
              "<Sdt_processarpsin>" + kLogin + "<SDTRPS><Ano>2024</Ano><Mes>03</Mes><CPFCNPJ>11222333000181</CPFCNPJ>"
              "<DTIni>02/03/2024</DTIni><DTFin>10/03/2024</DTFin><TipoTrib>4</TipoTrib><DtAdeSN>01/01/2020</DtAdeSN>"
              "<AlqIssSN_IP>2,00</AlqIssSN_IP><Versao>2.00</Versao><Reg20><Reg20Item><TipoNFS>RPS</TipoNFS>"
              "<NumRps>7</NumRps><SerRps>A1</SerRps><DtEmi>10/03/2024</DtEmi><RetFonte>NAO</RetFonte>"
              "<CodSrv>1401</CodSrv><DiscrSrv>Troca de oleo\\\\Filtro</DiscrSrv><VlNFS>100,00</VlNFS>",
              "<CpfCnpTom>12345678909</CpfCnpTom>",
              "<MunTom>SANTA BARBARA D OESTE</MunTom><SiglaUFTom>SP</SiglaUFTom><CepTom>68270000</CepTom>"
              "<Telefone>36321234</Telefone><InscricaoMunicipal>998877</InscricaoMunicipal>",
              "<Email1>joao@cliente.example</Email1><Email2>copia1@cliente.example</Email2>"
              "<Email3>copia2@cliente.example</Email3><Reg30><Reg30Item><TributoSigla>COFINS</TributoSigla>"
              "<TributoAliquota>3,00</TributoAliquota><TributoValor>3,00</TributoValor></Reg30Item><Reg30Item>"
              "<TributoSigla>IR</TributoSigla><TributoAliquota>1,50</TributoAliquota><TributoValor>1,50</TributoValor>"
              "</Reg30Item></Reg30></Reg20Item><Reg20Item>",
              "<NumRps>8</NumRps><SerRps>001</SerRps><DtEmi>02/03/2024</DtEmi>",
              "<CpfCnpTom>CONSUMIDOR</CpfCnpTom>",
              "<MunTom>TAUBATE</MunTom><SiglaUFTom>SP</SiglaUFTom><CepTom>00000000</CepTom><Telefone/>"
              "<InscricaoMunicipal/><Email1>joao@cliente.example</Email1></Reg20Item></Reg20>",
              "<Reg90><QtdRegNormal>2</QtdRegNormal><ValorNFS>150,25</ValorNFS><ValorISS>,00</ValorISS>"
              "<ValorDed>,00</ValorDed><ValorIssRetTom>,00</ValorIssRetTom><QtdReg30>2</QtdReg30>"
              "<ValorTributos>17,50</ValorTributos></Reg90></SDTRPS></Sdt_processarpsin>"};
          l.ausentes = {"copia3", "<?xml", "TipoLogLocPre"};
          l.lido = {{"Sucesso", "S"},
                    {"Protocolo", "PROT1"},
                    // The service's acceptance an alert, after the writer's (empty fields).
                    {"Alertas", "Arquivo Aceito:TAG:<Reg20Item> ID:/DiscrDed() - Nenhum valor informado."},
                    {"SegredosSalvos", "0"}};
        }),
    // The first note not a Simples Nacional taxpayer: its exigibility gives the taxation.
    Com(Conam("EnviarLote", "PROCESSARPS", "Sdt_processarpsin"),
        [](LinhaProvedor& l) {
          l.nome = "ConamEnviarLoteExigivel";
          // Without ajustarRps the notes keep their default values. Versao directly after TipoTrib
          // shows that DtAdeSN and AlqIssSN_IP are both left out. ValorTributos is 13,00 although
          // no Reg30 is written, so that total is not the sum of the Reg30 items.
          l.trechos = {"<DTFin>05/03/2024</DTFin><TipoTrib>1</TipoTrib><Versao>2.00</Versao>",
                       "<ValorNFS>2000,00</ValorNFS>", "<ValorTributos>13,00</ValorTributos>"};
          l.ausentes = {"<DtAdeSN>", "<Reg30>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "PROT1"}};
        }),
    Com(Conam("EnviarLote", "PROCESSARPS", "Sdt_processarpsin"),
        [](LinhaProvedor& l) {
          l.nome = "ConamEnviarLoteRecusado";
          l.resposta = "Conam/EnviarLoteRecusado.xml";
          // The service's own code and text are passed on, and the empty Protocolo is checked so
          // that a refused lot cannot leave a number behind to be queried.
          l.lido = {{"Sucesso", "N"}, {"Erros", "E12"}, {"Erro1", "Codigo do contribuinte invalido"}, {"Protocolo", ""}};
        }),
    // Messages without error but no protocol: not a lot received.
    Com(Conam("EnviarLote", "PROCESSARPS", "Sdt_processarpsin"),
        [](LinhaProvedor& l) {
          l.nome = "ConamEnviarLoteSemProtocolo";
          l.resposta = "Conam/EnviarLoteSemProtocolo.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X212"}};
        }),
    // Without the user or the password nothing is sent.
    Com(Conam("EnviarLote", "PROCESSARPS", "Sdt_processarpsin"),
        [](LinhaProvedor& l) {
          l.nome = "ConamEnviarLoteSemUsuario";
          // The rest of the row stays valid, so the refusal can only come from the missing user.
          // The check names the setting to fill in.
          l.usuario.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X119"}, {"Erro1", "Emitente.WSUser não informado."}};
        }),
    Com(Conam("ConsultarSituacao", "CONSULTAPROTOCOLO", "Sdt_consultaprotocoloin"),
        [](LinhaProvedor& l) {
          // Uses a query rather than the lot, which shows that the login is required there too.
          // User and password have separate codes, X119 and X120.
          l.nome = "ConamConsultarSituacaoSemSenha";
          l.senha.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X120"}, {"Erro1", "Emitente.WSSenha não informada."}};
        }),
    Com(Conam("ConsultarSituacao", "CONSULTAPROTOCOLO", "Sdt_consultaprotocoloin"),
        [](LinhaProvedor& l) {
          // Here the protocol comes before the login group, while in the lot and the cancellation
          // the login comes first.
          l.trechos = {"<Sdt_consultaprotocoloin><Protocolo>PROT1</Protocolo>" + kLogin + "</Sdt_consultaprotocoloin>"};
          // State 4 carries a warning in its description and still counts as a success.
          l.lido = {{"Sucesso", "S"},
                    {"Protocolo", "PROT1"},
                    {"Situacao", "4"},
                    {"DescSituacao", "Lote Processado com Aviso"},
                    {"SegredosSalvos", "0"}};
        }),
    // A state outside the service's table is not an answer.
    Com(Conam("ConsultarSituacao", "CONSULTAPROTOCOLO", "Sdt_consultaprotocoloin"),
        [](LinhaProvedor& l) {
          l.nome = "ConamConsultarSituacaoDesconhecida";
          l.resposta = "Conam/ConsultarSituacaoDesconhecida.xml";
          // The code is X202 and the description stays empty, so an unknown state does not surface
          // as if it had been understood.
          l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}, {"DescSituacao", ""}};
        }),
    // An answer in ISO-8859-1 read by the charset it declares.
    Com(Conam("ConsultarSituacao", "CONSULTAPROTOCOLO", "Sdt_consultaprotocoloin"),
        [](LinhaProvedor& l) {
          l.nome = "ConamConsultarSituacaoLatin1";
          l.resposta = "Conam/ConsultarSituacaoLatin1.xml";
          // The expected text has accented letters, which take one byte each in ISO-8859-1 and two
          // in UTF-8. Reading the bytes without converting them would not give this string.
          l.lido = {{"Sucesso", "N"}, {"Erros", "E40"}, {"Erro1", "Protocolo com rejeição"}};
        }),
    // An answer cut short, an HTML page and an empty body are errors.
    Com(Conam("ConsultarSituacao", "CONSULTAPROTOCOLO", "Sdt_consultaprotocoloin"),
        [](LinhaProvedor& l) {
          l.nome = "ConamConsultarSituacaoCortada";
          l.resposta = "Conam/ConsultarSituacaoCortada.xml";
          // The code depends on how the answer fails: X999 for this one and for SemCorpo.xml, X202
          // for the HTML page, X201 for Vazia.xml. In each case Sucesso must be "N".
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    Com(Conam("ConsultarSituacao", "CONSULTAPROTOCOLO", "Sdt_consultaprotocoloin"),
        [](LinhaProvedor& l) {
          l.nome = "ConamConsultarSituacaoPaginaDeErro";
          l.resposta = "Conam/PaginaDeErro.html";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}};
        }),
    Com(Conam("ConsultarSituacao", "CONSULTAPROTOCOLO", "Sdt_consultaprotocoloin"),
        [](LinhaProvedor& l) {
          l.nome = "ConamConsultarSituacaoSemCorpo";
          l.resposta = "Conam/SemCorpo.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    Com(Conam("ConsultarSituacao", "CONSULTAPROTOCOLO", "Sdt_consultaprotocoloin"),
        [](LinhaProvedor& l) {
          l.nome = "ConamConsultarSituacaoVazia";
          l.resposta = "Conam/Vazia.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X201"}};
        }),
    // The notes of the protocol, each a new note: a retained ISS is taken off the value, the
    // line-break sequence read back as CR LF, the federal taxes read.
    Com(Conam("ConsultarLote", "CONSULTANOTASPROTOCOLO", "Sdt_consultanotasprotocoloin"),
        [](LinhaProvedor& l) {
          l.trechos = {"<Sdt_consultanotasprotocoloin><Protocolo>PROT1</Protocolo>" + kLogin +
                       "</Sdt_consultanotasprotocoloin>"};
          // The answer brings notes that were not loaded before, and they are linked to their RPS
          // by number: note 201 to RPS 7. The issue date is expected with the time at midnight.
          l.lido = {{"Sucesso", "S"},
                    {"Notas", "2"},
                    {"Nota1", "201"},
                    {"Nota1.Rps", "7"},
                    {"Nota1.ValorServicos", "95"},
                    {"Nota1.IssRetido", "retido"},
                    {"Nota1.DataEmissao", "2024-03-05 00:00:00"},
                    {"Discriminacao1", "Manutenção do freio\r\nTroca de óleo"},
                    {"Resumos", "7:0,8:0"},
                    {"SegredosSalvos", "0"}};
        }),
    // A note without its RPS's issue date is an error naming the element.
    Com(Conam("ConsultarLote", "CONSULTANOTASPROTOCOLO", "Sdt_consultanotasprotocoloin"),
        [](LinhaProvedor& l) {
          l.nome = "ConamConsultarLoteSemDtEmiRps";
          l.resposta = "Conam/ConsultarLoteSemDtEmiRps.xml";
          // The pair of quotes at the end of the text encloses the value that was found, here
          // nothing.
          l.lido = {{"Sucesso", "N"},
                    {"Erros", "X999"},
                    {"Erro1", "Erro de Conexão: Data de emissão do RPS (DtEmiRps) não informada ou inválida: ''."}};
        }),
    Com(Conam("ConsultarLote", "CONSULTANOTASPROTOCOLO", "Sdt_consultanotasprotocoloin"),
        [](LinhaProvedor& l) {
          l.nome = "ConamConsultarLoteVazio";
          l.resposta = "Conam/ConsultarLoteVazio.xml";
          // A well-formed answer without notes is an error of its own, X203, and not a success
          // with an empty list.
          l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}, {"Notas", "0"}};
        }),
    // The print link: the message escaped once more inside Xml_entrada, the month without
    // its leading zero, the version inside the login group.
    Com(Conam("ConsultarLink", "IMPRESSAOLINKNFSE", "SDT_IMPRESSAO_IN"),
        [](LinhaProvedor& l) {
          l.campo = "ws_nfe.IMPRESSAOLINKNFSE/Xml_entrada";
          l.ajustarLink = [](nfse::TInfConsultaLinkNFSe& i) {
            // Only month and year reach the message, as 3 and 2024; the day 15 is not among the
            // expected elements.
            i.Competencia = {{2024, 3, 15}, {}};
            i.SerieNFSe = "E";
          };
          // kLogin cannot be reused here, because Versao stands inside the Login group. These
          // fragments have one level of escaping, as the message has before it is put into
          // Xml_entrada.
          l.trechos = {"<SDT_IMPRESSAO_IN><Login><CodigoUsuario>conam01</CodigoUsuario><CodigoContribuinte>"
                       "S&amp;nha&lt;1&gt;</CodigoContribuinte><Versao>2.00</Versao></Login><Nota>"
                       "<Competencia_Mes>3</Competencia_Mes><Competencia_Ano>2024</Competencia_Ano><RPS_Serie>A1"
                       "</RPS_Serie><RPS_Numero>7</RPS_Numero><Nota_Serie>E</Nota_Serie><Nota_Numero>201</Nota_Numero>"
                       "</Nota></SDT_IMPRESSAO_IN>"};
          // The same text as it travels in the envelope, escaped a second time: "&" became &amp;
          // in the message and is &amp;amp; here. Losing one level would make the service read
          // broken XML.
          l.trechosEnvelope = {"<Xml_entrada>&lt;SDT_IMPRESSAO_IN&gt;&lt;Login&gt;",
                               "S&amp;amp;nha&amp;lt;1&amp;gt;"};
          l.lido = {{"Sucesso", "S"}, {"Link", "https://nfse.conam.example/imprimir?nota=201&serie=E"},
                    {"SegredosSalvos", "0"}};
        }),
    Com(Conam("ConsultarLink", "IMPRESSAOLINKNFSE", "SDT_IMPRESSAO_IN"),
        [](LinhaProvedor& l) {
          l.nome = "ConamConsultarLinkRecusado";
          l.campo = "ws_nfe.IMPRESSAOLINKNFSE/Xml_entrada";
          l.resposta = "Conam/ConsultarLinkRecusado.xml";
          // The request is complete, so the refusal is the service's own answer, E77, and Link
          // must stay empty.
          l.ajustarLink = [](nfse::TInfConsultaLinkNFSe& i) {
            i.Competencia = {{2024, 3, 15}, {}};
            i.SerieNFSe = "E";
          };
          l.lido = {{"Sucesso", "N"}, {"Erros", "E77"}, {"Link", ""}};
        }),
    Com(Conam("ConsultarLink", "IMPRESSAOLINKNFSE", "SDT_IMPRESSAO_IN"),
        [](LinhaProvedor& l) {
          l.nome = "ConamConsultarLinkSemSerie";
          // The period is given and SerieNFSe is not, which leads to X112 before anything is sent.
          // That is why this row needs neither campo nor resposta of its own.
          l.ajustarLink = [](nfse::TInfConsultaLinkNFSe& i) { i.Competencia = {{2024, 3, 15}, {}}; };
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X112"}};
        }),
    // The value with "." in the cancellation; the reason escaped once.
    Com(Conam("Cancelar", "CANCELANOTAELETRONICA", "Sdt_cancelanfe"),
        [](LinhaProvedor& l) {
          l.ajustarCancelamento = CancelamentoCompleto;
          l.motivoCancelamento = "Valor & <errado>";
          // 12.5 is written 12.50, with two decimals and a point, whereas the lot writes its
          // values with a comma.
          l.trechos = {"<Sdt_cancelanfe>" + kLogin +
                       "<Nota><SerieNota>E</SerieNota><NumeroNota>101</NumeroNota><SerieRPS>A1</SerieRPS>"
                       "<NumeroRps>7</NumeroRps><ValorNota>12.50</ValorNota><MotivoCancelamento>Valor &amp; "
                       "&lt;errado&gt;</MotivoCancelamento><PodeCancelarGuia>S</PodeCancelarGuia></Nota></Sdt_cancelanfe>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "CANC101"}, {"SegredosSalvos", "0"}};
        }),
    Com(Conam("Cancelar", "CANCELANOTAELETRONICA", "Sdt_cancelanfe"),
        [](LinhaProvedor& l) {
          l.nome = "ConamCancelarRecusado";
          l.resposta = "Conam/CancelarRecusado.xml";
          l.ajustarCancelamento = CancelamentoCompleto;
          l.lido = {{"Sucesso", "N"}, {"Erros", "C03"}, {"Erro1", "Nota ja cancelada"}};
        }),
    Com(Conam("Cancelar", "CANCELANOTAELETRONICA", "Sdt_cancelanfe"),
        [](LinhaProvedor& l) {
          l.nome = "ConamCancelarSemValor";
          l.ajustarCancelamento = [](nfse::TInfCancelamento& i) {
            // Starts from the complete request and takes away the value alone, so X113 can have no
            // other cause.
            CancelamentoCompleto(i);
            i.ValorNFSe = {};
          };
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X113"}};
        }),
};

// Googletest wants the names inside one suite to be unique, which is why rows for the same
// operation rename themselves. The prefix Conam keeps them apart from other instantiations of
// TabelaProvedores.
INSTANTIATE_TEST_SUITE_P(Conam, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// The reader on the texts the component is given: the RPS as the writer makes it is read
// as an RPS, a returned record as a note. "numero/rps/serie/tomador/local/iss".
TEST(Conam, ReadsTheRpsAsAnRpsAndTheReturnedRecordAsANote) {
  // One text to load: caso labels the failure messages, and lido is the joined string described
  // above. An RPS has no note number yet, so its string begins with "/".
  struct Caso {
    const char* caso;
    std::string xml;
    std::string lido;
  };
  const std::string rps =
      "<Reg20Item><TipoNFS>RPS</TipoNFS><NumRps>7</NumRps><SerRps>A1</SerRps><DtEmi>05/03/2024</DtEmi>"
      "<RetFonte>NAO</RetFonte><VlNFS>100,00</VlNFS><CpfCnpTom>12345678909</CpfCnpTom><LogTom>Rua B</LogTom>"
      "<LogLocPre>Rua A</LogLocPre></Reg20Item>";
  // The RPS is given bare and inside Reg20, and both must read alike. The returned record uses
  // other element names, such as NumNf, DtEmiRps and CpfCnpjTom, and has no LogLocPre.
  const Caso casos[] = {
      {"rps", rps, "/7/A1/12345678909/prestador/normal"},
      {"rps na lista", "<Reg20>" + rps + "</Reg20>", "/7/A1/12345678909/prestador/normal"},
      {"nota", "<Reg20><Reg20Item><NumNf>201</NumNf><DtEmiRps>05/03/2024</DtEmiRps><NumRps>7</NumRps><SerRps>A1"
               "</SerRps><CpfCnpjTom>12345678909</CpfCnpjTom><VlNFS>100,00</VlNFS><VlIssRet>0,00</VlIssRet>"
               "</Reg20Item></Reg20>",
       "201/7/A1/12345678909/tomador/normal"},
  };
  fiscal_teste::Instalacao inst;
  // The municipality table must be on disk before a component looks up 3554102. The temporary
  // stream closes at the end of this statement, so the text is flushed by the time the loop
  // starts.
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini") << "[3554102]\nNome=Taubate\nUF=SP\nProvedor=Conam\nVersao=2.00\n";
  for (const auto& c : casos) {
    // A new component for each case keeps the count at exactly one note and lets nothing read
    // earlier carry over.
    nfse::TRUDaNFSeX componente;
    Preparar(componente, inst.dir.path());
    componente.Configuracoes().Geral().setCodigoMunicipio(3554102);
    ASSERT_NE(componente.Provider(), nullptr);
    ASSERT_TRUE(componente.NotasFiscais().LoadFromString(c.xml, false)) << c.caso;
    ASSERT_EQ(componente.NotasFiscais().Count(), 1u) << c.caso;
    const auto& n = componente.NotasFiscais().Items(0).NFSe;
    // Both choices have two outcomes: any place other than llpPrestador shows as "tomador", and
    // any ISS state other than stNormal as "retido".
    EXPECT_EQ(n.Numero + "/" + n.IdentificacaoRps.Numero + "/" + n.IdentificacaoRps.Serie + "/" +
                  n.Tomador.IdentificacaoTomador.CpfCnpj + "/" +
                  (n.LogradouLocalPrestacaoServico == nfse::llpPrestador ? "prestador" : "tomador") + "/" +
                  (n.Servico.Valores.IssRetido == nfse::stNormal ? "normal" : "retido"),
              c.lido)
        << c.caso;
  }
}

}  // namespace
}  // namespace nfse_teste
