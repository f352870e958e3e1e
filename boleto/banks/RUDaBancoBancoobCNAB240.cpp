// SICOOB CNAB 240: file and batch headers, segments P, Q, R and S of every title,
// trailers, and the return reader.
#include <algorithm>
#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBlocosRetorno.h"
#include "boleto/banks/RUDaBancoBancoob.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
// Converts an amount to a whole number of cents, filled with zeros on the left to n digits.
// Half-even rounding settles ties on the even cent, so 10.125 becomes 1012 and, with n = 15,
// "000000000001012".
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
// Gives a one-column field exactly one character: the first of the string, or "0" when it is
// empty, so a missing check digit cannot shift the columns after it.
std::string primeiro(const std::string& s) { return s.empty() ? std::string("0") : Copy(s, 1, 1); }

// Maps the title's remittance type to the two-digit movement code that goes into columns 16-17 of
// its four segments. A type without a case of its own falls to "01", so a newly added instruction
// needs a case here or it goes out as "01".
std::string movimento240(TO tipo) {
  switch (tipo) {
    case TO::toRemessaBaixar: return "02";
    case TO::toRemessaConcederAbatimento: return "04";
    case TO::toRemessaCancelarAbatimento: return "05";
    case TO::toRemessaAlterarVencimento: return "06";
    case TO::toRemessaConcederDesconto: return "07";
    case TO::toRemessaCancelarDesconto: return "08";
    case TO::toRemessaProtestar: return "09";
    case TO::toRemessaCancelarInstrucaoProtestoBaixa: return "10";
    case TO::toRemessaCancelarInstrucaoProtesto: return "11";
    case TO::toRemessaAlterarJurosMora: return "12";
    case TO::toRemessaDispensarJuros: return "13";
    case TO::toRemessaAlterarMulta: return "14";
    case TO::toRemessaDispensarMulta: return "15";
    case TO::toRemessaAlterarPrazoLimiteRecebimento: return "19";
    case TO::toRemessaDispensarPrazoLimiteRecebimento: return "20";
    case TO::toRemessaAlterarDadosPagador: return "23";
    case TO::toRemessaOutrasOcorrencias:
    case TO::toRemessaAlterarOutrosDados: return "31";
    default: return "01";
  }
}

// Compared as stored: "DM " is no duplicata.
std::string especie240(const std::string& e) {
  // Searched from top to bottom with an exact match, so case and spaces count.
  static const char* const k[][2] = {{"CH", "01"},  {"DM", "02"},  {"DMI", "03"}, {"DS", "04"},  {"DSI", "05"},
                                     {"DR", "06"},  {"LC", "07"},  {"NCC", "08"}, {"NCE", "09"}, {"NCI", "10"},
                                     {"NCR", "11"}, {"NP", "12"},  {"NPR", "13"}, {"TM", "14"},  {"TS", "15"},
                                     {"NS", "16"},  {"RC", "17"},  {"FAT", "18"}, {"ND", "19"},  {"AP", "20"},
                                     {"ME", "21"},  {"PC", "22"},  {"NF", "23"},  {"DD", "24"},  {"BDP", "32"}};
  for (const auto& p : k)
    if (e == p[0]) return p[1];
  // A code missing from the table, the empty string included, is sent as "99" instead of stopping
  // the remittance.
  return "99";
}

std::string emissao(TRUDaResponEmissao r) {
  switch (r) {
    case TRUDaResponEmissao::tbBancoEmite: return "1";
    case TRUDaResponEmissao::tbBancoReemite: return "3";
    case TRUDaResponEmissao::tbBancoNaoReemite: return "4";
    default: return "2";  // the assignor prints (a pre-issued slip too)
  }
}

// Anything other than pFisica counts as a company and gives "2".
std::string inscricao(const TRUDaCedente& c) { return c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "1" : "2"; }
}  // namespace

// Builds the file header and the header of the single batch and returns them as one string of two
// lines. It has to run before the titles are written, because the record numbers and the total
// they build up start again here.
std::string TRUDaBancoob::GerarRegistroHeader240(int numeroRemessa) {
  // Every remittance starts its record numbers and its total from zero.
  ZerarContadoresRemessa();
  const TRUDaCedente& c = Cedente();
  // Read once, so that the date in the file header and the one in the batch header agree even when
  // the remittance is generated around midnight.
  const rtl::DateTime agora = DataHoraRemessa();
  const std::string documento = fiscal::DocumentoSemMascara(c.CNPJCPF());
  const std::string agencia = PadLeft(Digits(c.Agencia()), 4, '0');
  const std::string conta = PadLeft(Digits(c.Conta()), 12, '0');
  // The chained calls take a 1-based first column, a width, the value and a label. Fields follow
  // one another without gaps, the last one starting at 172 with 69 columns and so ending at 240.
  // Changing one width means moving the fields after it.
  TRegistroCNAB a("header de arquivo", nullptr);
  a(1, 3, "756", "Banco")(4, 4, "0000", "Lote")(8, 1, "0", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 1, inscricao(c), "Tipo de inscrição")(19, 14, PadLeft(documento, 14, '0'), "CNPJ/CPF")
   (33, 20, PadRight(c.Convenio, 20), "Convênio")(53, 1, "0", "Zero")(54, 4, agencia, "Agência")
   (58, 1, primeiro(c.AgenciaDigito), "Dígito da agência")(59, 12, conta, "Conta")
   (71, 1, primeiro(c.ContaDigito), "Dígito da conta")
   (72, 1, primeiro(c.DigitoVerificadorAgenciaConta), "Dígito da agência e conta")
   (73, 30, PadRight(c.Nome, 30), "Nome")(103, 30, PadRight("SICOOB", 30), "Nome do banco")
   (133, 10, Replicate(' ', 10), "Brancos")(143, 1, "1", "Remessa")
   (144, 8, FormatDateTime(agora, "ddmmyyyy"), "Data de geração")(152, 6, FormatDateTime(agora, "hhnnss"), "Hora")
   (158, 6, IntZero(numeroRemessa, 6), "Sequencial")(164, 3, IntZero(LayoutVersaoArquivo, 3), "Versão do layout")
   (167, 5, "00000", "Densidade")(172, 69, Replicate(' ', 69), "Brancos");
  // The document takes 15 columns here against 14 in the file header, so agency and account sit
  // one column further right (55 and 60 instead of 54 and 59). The remittance number also has 8
  // digits here, not 6.
  TRegistroCNAB l("header de lote", nullptr);
  l(1, 3, "756", "Banco")(4, 4, "0001", "Lote")(8, 1, "1", "Tipo de registro")(9, 1, "R", "Operação")
   (10, 2, "01", "Serviço")(12, 2, "  ", "Brancos")(14, 3, IntZero(LayoutVersaoLote, 3), "Versão do lote")
   (17, 1, " ", "Branco")(18, 1, inscricao(c), "Tipo de inscrição")(19, 15, PadLeft(documento, 15, '0'), "CNPJ/CPF")
   (34, 20, Replicate(' ', 20), "Brancos")(54, 1, "0", "Zero")(55, 4, agencia, "Agência")
   (59, 1, PadLeft(c.AgenciaDigito, 1, '0'), "Dígito da agência")(60, 12, conta, "Conta")
   (72, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")(73, 1, " ", "Branco")
   (74, 30, PadRight(c.Nome, 30), "Nome")(104, 80, Replicate(' ', 80), "Mensagens")
   (184, 8, IntZero(numeroRemessa, 8), "Número da remessa")(192, 8, FormatDate(agora.date, "ddmmyyyy"), "Data de gravação")
   (200, 8, "00000000", "Data do crédito")(208, 33, Replicate(' ', 33), "Brancos");
  return a.Texto(240) + "\r\n" + l.Texto(240);
}

// Returns segments P, Q, R and S of one title as a single string of four lines. It also changes
// state: it sets the payer's Pessoa, may rewrite the title's CodigoMora, adds the value to the
// batch total and uses up four record numbers. Calling it twice for a title therefore counts that
// title twice.
std::string TRUDaBancoob::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  const TRUDaCedente& c = Cedente();
  TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = std::as_const(s).SacadoAvalista();

  const std::string& nn = t.NossoNumero();
  // A number made up of zeros goes out as it is, with no check digit; an empty one passes the same
  // test. Otherwise the digit is appended: "0001234" becomes those seven digits plus the digit,
  // and segment P fills it to ten columns with two more zeros.
  const std::string nossoNumero =
      nn == std::string(nn.size(), '0') ? nn : nn + CalcularDigitoVerificador(t);
  std::string texto;
  for (const auto& linha : t.Mensagem) texto += linha;
  // Line breaks inside a message would split the fixed 240-column record, so they are removed. The
  // message lines are joined with nothing between them.
  texto.erase(std::remove_if(texto.begin(), texto.end(), [](char ch) { return ch == '\r' || ch == '\n'; }), texto.end());
  const std::string movimento = movimento240(t.OcorrenciaOriginal.Tipo);
  const std::string documentoPagador = fiscal::DocumentoSemMascara(s.CNPJCPF);
  // The type of person follows from the document's length and replaces what the payer had: up to
  // 11 digits is a natural person, more is a company. An empty document counts as a natural
  // person. Segment Q relies on this value.
  s.Pessoa = Len(documentoPagador) <= 11 ? TRUDaPessoa::pFisica : TRUDaPessoa::pJuridica;
  const std::string dataDesconto =
      t.ValorDesconto.isPositive() ? DataOuZeros(t.DataDesconto, "ddmmyyyy") : std::string("00000000");

  std::string codigoProtesto;
  // An explicit code in the additional data wins. Otherwise the title's kind of protest days
  // decides between "1" for calendar days, "2" for working days and "3" for neither.
  switch (ad.CodigoNegativacao) {
    case TRUDaCodigoNegativacao::cnProtestarCorrido: codigoProtesto = "1"; break;
    case TRUDaCodigoNegativacao::cnProtestarUteis: codigoProtesto = "2"; break;
    case TRUDaCodigoNegativacao::cnNegativar: codigoProtesto = "8"; break;
    default:
      codigoProtesto = t.TipoDiasProtesto() == TRUDaTipoDiasIntrucao::diCorridos ? "1"
                       : t.TipoDiasProtesto() == TRUDaTipoDiasIntrucao::diUteis  ? "2"
                                                                                 : "3";
  }
  // Code "8" takes its term from the negativation days, "1" and "2" from the protest days, and "3"
  // has none.
  const int prazo = codigoProtesto == "8" ? t.DiasDeNegativacao() : codigoProtesto == "3" ? 0 : t.DiasDeProtesto();
  std::string prazoProtesto = "00";
  // Code and term must agree, so a code without a positive term falls back to "3" with "00".
  // Working-day protest after 5 days gives "2" and "05"; with 0 days it gives "3" and "00".
  if (codigoProtesto != "3" && prazo > 0)
    prazoProtesto = NumeroSemCorte(prazo, 2);
  else
    codigoProtesto = "3";

  // A code already set on the title is kept here. An empty one is derived: "1" for a daily value,
  // "2" for a monthly rate, and "0" when there is no positive interest or its kind is neither of
  // these.
  if (t.CodigoMora().empty()) {
    t.SetCodigoMora("0");
    if (t.ValorMoraJuros.isPositive()) {
      if (t.CodigoMoraJuros == TRUDaCodigoJuros::cjValorDia) t.SetCodigoMora("1");
      if (t.CodigoMoraJuros == TRUDaCodigoJuros::cjTaxaMensal) t.SetCodigoMora("2");
    }
  }
  std::string dataJuros = "00000000";
  // Without positive interest the code is forced to "0", even one set beforehand, and the date
  // stays at zeros. This has to come before valorJuros, which looks at the final code.
  if (t.ValorMoraJuros.isPositive())
    dataJuros = DataOuZeros(t.DataMoraJuros, "ddmmyyyy");
  else
    t.SetCodigoMora("0");
  const std::string valorJuros = t.CodigoMora() == "0" ? Replicate('0', 15) : cents(t.ValorMoraJuros, 15);
  // Summed here and written by the batch trailer, which is why the titles have to be generated
  // between header and trailer.
  fpValorTotalDocs += t.ValorDocumento();

  // Writes columns 1 to 17, which the four segments share. The counter goes up before it is
  // written, so the first title gets records 1 to 4 and the second 5 to 8. The numbers follow the
  // order of these calls, which must match the order in which the lines are returned.
  auto inicio = [&](TRegistroCNAB& r, const char* segmento) {
    r(1, 3, "756", "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Tipo de registro")
     (9, 5, NumeroSemCorte(++FNumeroSequencialRegistroNoLote, 5), "Sequencial")(14, 1, segmento, "Segmento")
     (15, 1, " ", "Branco")(16, 2, movimento, "Movimento");
  };

  TRegistroCNAB p("segmento P", &t);
  inicio(p, "P");
  // Defaults fill what the title or assignor leaves open: an instalment of zero or less is sent as
  // 1, a blank Modalidade as "02", and an empty agency or account digit as "0". Discount date and
  // value are both zeros unless the discount is positive.
  p(18, 1, "0", "Zero")(19, 4, PadLeft(Digits(c.Agencia()), 4, '0'), "Agência")
   (23, 1, PadLeft(c.AgenciaDigito, 1, '0'), "Dígito da agência")(24, 12, PadLeft(Digits(c.Conta()), 12, '0'), "Conta")
   (36, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")(37, 1, " ", "Branco")
   (38, 10, PadLeft(nossoNumero, 10, '0'), "Nosso número")
   (48, 2, NumeroSemCorte(t.Parcela() > 0 ? t.Parcela() : 1, 2), "Parcela")
   (50, 2, PadLeft(Trim(c.Modalidade).empty() ? std::string("02") : c.Modalidade, 2, '0'), "Modalidade")
   (52, 1, "4", "Tipo de formulário")(53, 5, Replicate(' ', 5), "Brancos")(58, 1, PadRight(t.Carteira(), 1), "Carteira")
   (59, 1, "0", "Cadastramento")(60, 1, " ", "Branco")(61, 1, emissao(c.ResponEmissao), "Emissão do boleto")
   (62, 1, CodigoCarteiraEnvio(t), "Distribuição")(63, 15, PadRight(t.NumeroDocumento, 15), "Número do documento")
   (78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")(86, 15, cents(t.ValorDocumento(), 15), "Valor")
   (101, 5, "00000", "Agência cobradora")(106, 1, " ", "Branco")(107, 2, PadRight(especie240(t.EspecieDoc), 2), "Espécie")
   (109, 1, LetraAceiteAN(t), "Aceite")(110, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Data de emissão")
   (118, 1, primeiro(t.CodigoMora()), "Código de juros")(119, 8, dataJuros, "Data de juros")
   (127, 15, valorJuros, "Juros")(142, 1, TipoDescontoToString(t.TipoDesconto), "Código de desconto")
   (143, 8, dataDesconto, "Data do desconto")
   (151, 15, t.ValorDesconto.isPositive() ? cents(t.ValorDesconto, 15) : Replicate('0', 15), "Desconto")
   (166, 15, cents(t.ValorIOF, 15), "IOF")(181, 15, cents(t.ValorAbatimento, 15), "Abatimento")
   (196, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")(221, 1, codigoProtesto, "Código de protesto")
   (222, 2, prazoProtesto, "Prazo de protesto")(224, 1, "0", "Código de baixa")(225, 3, "   ", "Brancos")
   (228, 2, "09", "Moeda")(230, 10, PadLeft(Digits(c.Operacao), 10, '0'), "Contrato")(240, 1, " ", "Branco");

  // The guarantor's document decides whether there is one at all: without it the type is "0", and
  // the document field in segment Q is filled with zeros to match. With a document the type
  // follows Pessoa, and a value outside the three known ones leaves a blank.
  std::string tipoAvalista = "0";
  if (!g.CNPJCPF.empty())
    tipoAvalista = g.Pessoa == TRUDaPessoa::pFisica     ? "1"
                   : g.Pessoa == TRUDaPessoa::pJuridica ? "2"
                   : g.Pessoa == TRUDaPessoa::pOutras   ? "9"
                                                        : " ";
  TRegistroCNAB q("segmento Q", &t);
  inicio(q, "Q");
  // The payer's type was settled from the document's length above, so type and number agree.
  // Street, number and complement share one 40-column field, separated by single spaces.
  q(18, 1, s.Pessoa == TRUDaPessoa::pFisica ? "1" : "2", "Tipo de inscrição do pagador")
   (19, 15, PadLeft(documentoPagador, 15, '0'), "CNPJ/CPF do pagador")(34, 40, PadRight(s.NomeSacado, 40), "Nome")
   (74, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (114, 15, PadRight(s.Bairro, 15), "Bairro")(129, 8, PadLeft(Digits(s.CEP), 8, '0'), "CEP")
   (137, 15, PadRight(s.Cidade, 15), "Cidade")(152, 2, PadRight(s.UF, 2), "UF")
   (154, 1, tipoAvalista, "Tipo de inscrição do avalista")
   (155, 15, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 15, '0'), "CNPJ/CPF do avalista")
   (170, 30, PadRight(g.NomeAvalista, 30), "Nome do avalista")(200, 10, Replicate(' ', 10), "Brancos")
   (210, 3, "000", "Banco correspondente")(213, 28, Replicate(' ', 28), "Brancos");

  // One test governs the penalty's code, date and value, so the three are filled or zeroed
  // together.
  const bool multa = t.PercentualMulta.isPositive();
  // Yields message line i cut and filled to 40 columns, or 40 blanks when the title has no such
  // line, so a title without messages is handled too.
  const auto linha = [&](std::size_t i) {
    return i < t.Mensagem.size() ? PadRight(Copy(t.Mensagem[i], 1, 40), 40) : Replicate(' ', 40);
  };
  TRegistroCNAB r("segmento R", &t);
  inicio(r, "R");
  // The penalty field has two implied decimals whether it holds a fixed amount (code "1") or a
  // percentage (code "2"): 2 percent is scaled to 200 and ends in "0200".
  r(18, 1, TipoDescontoToString(ad.TipoDesconto2), "Código do desconto 2")
   (19, 8, ad.ValorDesconto2.isPositive() ? DataOuZeros(ad.DataDesconto2, "ddmmyyyy") : "00000000", "Data do desconto 2")
   (27, 15, ad.ValorDesconto2.isPositive() ? cents(ad.ValorDesconto2, 15) : Replicate('0', 15), "Desconto 2")
   (42, 1, "0", "Código do desconto 3")(43, 8, "00000000", "Data do desconto 3")(51, 15, Replicate('0', 15), "Desconto 3")
   (66, 1, multa ? (t.MultaValorFixo ? "1" : "2") : "0", "Código da multa")
   (67, 8, multa ? DataOuZeros(t.DataMulta, "ddmmyyyy") : "00000000", "Data da multa")
   (75, 15, multa ? IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 15) : Replicate('0', 15), "Multa")
   (90, 10, Replicate(' ', 10), "Brancos")(100, 40, linha(0), "Mensagem 3")(140, 40, linha(1), "Mensagem 4")
   (180, 20, Replicate(' ', 20), "Brancos")(200, 8, DataOuZeros(ad.DataLimitePagto, "ddmmyyyy"), "Data limite")
   (208, 3, "000", "Banco do débito")(211, 5, "00000", "Agência do débito")(216, 1, " ", "Branco")
   (217, 12, Replicate('0', 12), "Conta do débito")(229, 2, "  ", "Brancos")(231, 1, "0", "Aviso de débito")
   (232, 9, Replicate(' ', 9), "Brancos");

  TRegistroCNAB sg("segmento S", &t);
  inicio(sg, "S");
  sg(18, 1, "3", "Tipo de impressão");
  // Splits the joined text into five blocks of 40 characters, placed at columns 19, 59, 99, 139
  // and 179. A text of 90 characters fills two blocks, puts 10 characters in the third and leaves
  // the rest blank. What lies beyond 200 characters is not sent.
  for (std::size_t i = 0; i < 5; ++i)
    sg(19 + 40 * i, 40, PadRight(Copy(texto, 1 + 40 * i, 40), 40), "Mensagem");
  sg(219, 22, Replicate(' ', 22), "Brancos");

  return p.Texto(240) + "\r\n" + q.Texto(240) + "\r\n" + r.Texto(240) + "\r\n" + sg.Texto(240);
}

// Closes the batch and the file, returning both trailers as one string. Its counts come from the
// size of the list, its total from the sum built up while the titles were written.
std::string TRUDaBancoob::GerarRegistroTrailler240(TStringList& remessa) {
  // Counts list items, not lines: the header pair is one item and the four segments of a title are
  // another. The list must therefore hold the header and the titles but not yet this trailer.
  const std::int64_t titulos = static_cast<std::int64_t>(remessa.size()) - 1;
  TRegistroCNAB l("trailer de lote", nullptr);
  // A title has four records, and the batch adds its own header and trailer. With 3 titles the
  // list has 4 items, which gives 3 * 4 + 2 = 14 records.
  l(1, 3, "756", "Banco")(4, 4, "0001", "Lote")(8, 1, "5", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, NumeroSemCorte(titulos * 4 + 2, 6), "Registros do lote")(24, 6, NumeroSemCorte(titulos, 6), "Títulos")
   (30, 17, cents(fpValorTotalDocs, 17), "Valor dos títulos")(47, 6, "000000", "Zeros")
   (53, 17, Replicate('0', 17), "Zeros")(70, 46, Replicate('0', 46), "Zeros")(116, 8, Replicate(' ', 8), "Brancos")
   (124, 117, Replicate(' ', 117), "Brancos");
  TRegistroCNAB a("trailer de arquivo", nullptr);
  // The file count adds the file header and file trailer to the batch count, so 3 titles give 3 *
  // 4 + 4 = 16.
  a(1, 3, "756", "Banco")(4, 4, "9999", "Lote")(8, 1, "9", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, "000001", "Lotes")(24, 6, NumeroSemCorte(titulos * 4 + 4, 6), "Registros do arquivo")
   (30, 6, "000000", "Zeros")(36, 205, Replicate(' ', 205), "Brancos");
  // Cleared only after the batch trailer has taken the total. A second call without new titles
  // would report a value of zero.
  fpValorTotalDocs = rtl::Decimal();
  return l.Texto(240) + "\r\n" + a.Texto(240);
}

// Checks that the file belongs to this bank, reads its number and dates, and then either compares
// the assignor with the configured one or, when LeCedenteRetorno is set, overwrites the configured
// data with the file's.
void TRUDaBancoob::LerHeaderRetorno240(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  if (Col(h, 1, 3) != "756") throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  // The batch header (absent from a file of a header alone) carries the assignor's document.
  const std::string_view lote = retorno.size() > 1 && Col(retorno[1], 8, 1) == "1" ? retorno[1] : std::string_view();
  // Set before the document is read, because the choice of columns below depends on it. When the
  // assignor is only being checked, the configured type stays in force.
  if (b.LeCedenteRetorno && !lote.empty())
    c.TipoInscricao = Col(lote, 18, 1) == "1" ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
  const std::string nome = Trim(Col(h, 73, 30));
  const std::string agencia = Trim(Col(h, 53, 5));
  const std::string conta = Trim(Col(h, 59, 12));
  const std::string digitoConta = Col(h, 71, 1);
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 158, 6), 0));
  b.DataArquivo = ParseDDMMYYYY(Col(h, 144, 8));
  // The first six of the eight digits are enough to detect an empty date: with zeros or blanks
  // there, DataCreditoLanc keeps its earlier value.
  if (StrToIntDef(Col(lote, 200, 6), 0) != 0) b.DataCreditoLanc = ParseDDMMYYYY(Col(lote, 200, 8));
  // The field has 15 columns, right-aligned with zeros. A company's number is its last 14 digits;
  // a person's is the last 11, which start at column 23.
  const std::string documento = c.TipoInscricao == TRUDaPessoaCedente::pJuridica ? Right(Trim(Col(lote, 19, 15)), 14)
                                                                                 : Right(Trim(Col(lote, 23, 11)), 11);
  if (!b.LeCedenteRetorno) {
    if (!lote.empty() && documento != fiscal::DocumentoSemMascara(c.CNPJCPF()))
      throw ERUDaBoletoException("CNPJ\\CPF do arquivo inválido");
    // Compared as numbers, because the file's field has five columns and leading zeros: "00123"
    // matches a configured "0123".
    if (StrToInt(agencia) != StrToInt(Digits(c.Agencia())))
      throw ERUDaBoletoException("Agencia do arquivo " + agencia + " inválida, config " + Digits(c.Agencia()));
    if (conta + digitoConta != Digits(c.Conta()) + c.ContaDigito)
      throw ERUDaBoletoException("Conta do arquivo " + conta + " inválida, config " + Digits(c.Conta()) +
                                 c.ContaDigito);
  } else {
    c.Nome = nome;
    // Without a batch header there is no document to read, so the configured one is kept.
    if (!lote.empty()) c.SetCNPJCPF(documento);
    c.SetAgencia(agencia);
    // The agency digit is set to a fixed "0" and not taken from the file, unlike the account
    // digit.
    c.AgenciaDigito = "0";
    c.SetConta(conta);
    c.ContaDigito = digitoConta;
    c.CodigoCedente = conta + digitoConta;
  }
}

// Fills the title from a T record: event, identification, due date, value, payer, fee and reasons.
// The event type is set first because the reason texts at the end are looked up by it.
void TRUDaBancoob::LerSegmentoTRetorno240(std::string_view l, TRUDaTitulo& t) {
  const std::string ocorrencia = Col(l, 16, 2);
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(ocorrencia, 0)));
  // Takes the seven digits without the check digit, which follows at column 47. This mirrors
  // segment P, where the number and its digit end at that same column.
  t.SetNossoNumero(Col(l, 40, 7));
  t.SetCarteira(Col(l, 58, 1));
  t.NumeroDocumento = Col(l, 59, 15);
  // The date is stored as ddmmyyyy from column 74. The century in columns 78-79 is skipped, and
  // day, month and the two-digit year are passed on.
  t.SetVencimento(ParseDDMMYY(Col(l, 74, 2) + Col(l, 76, 2) + Col(l, 80, 2)));
  t.SetValorDocumento(ValorCentavos(l, 82, 15));
  t.SeuNumero = Trim(Col(l, 106, 25));
  const std::string pessoa = Col(l, 133, 1);
  // The document field covers columns 134 to 148, right-aligned, so a person's 11 digits start at
  // 138 and a company's 14 at 135. For another type the document already on the title is left
  // alone.
  if (pessoa == "1") {
    t.Sacado().Pessoa = TRUDaPessoa::pFisica;
    t.Sacado().CNPJCPF = Col(l, 138, 11);
  } else if (pessoa == "2") {
    t.Sacado().Pessoa = TRUDaPessoa::pJuridica;
    t.Sacado().CNPJCPF = Col(l, 135, 14);
  } else {
    t.Sacado().Pessoa = TRUDaPessoa::pOutras;
  }
  t.Sacado().NomeSacado = Trim(Col(l, 149, 40));
  t.ValorDespesaCobranca = ValorCentavos(l, 199, 15);
  // For these three events column 214 also supplies the settlement code. The loop below still
  // reads the same two columns as the first reason.
  if (ocorrencia == "06" || ocorrencia == "09" || ocorrencia == "17") t.CodigoLiquidacao = Col(l, 214, 2);
  // Up to five two-digit reasons stand side by side at columns 214, 216, 218, 220 and 222. Blank,
  // zero or non-numeric entries are skipped. Code and description are added together, so both
  // lists stay in step.
  for (std::size_t pos = 214; pos <= 222; pos += 2) {
    const std::int64_t m = StrToIntDef(Col(l, pos, 2), 0);
    if (m == 0) continue;
    t.MotivoRejeicaoComando.push_back(IntZero(m, 2));
    t.DescricaoMotivoRejeicaoComando.push_back(
        CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(m)));
  }
}

// Handles the segments that follow T: U brings amounts and dates, W one more rejection reason.
// Other segments are ignored without an error.
void TRUDaBancoob::LerSegmentoRetorno240(const std::string& segmento, std::string_view l, TRUDaTitulo& t) {
  if (segmento == "U") {
    LerValoresSegmentoU(l, t, true, ValorCentavos);
    // A date whose first six digits are zero or blank counts as missing, and the title keeps the
    // date it had.
    if (StrToIntDef(Col(l, 138, 6), 0) != 0) t.DataOcorrencia = ParseDDMMYYYY(Col(l, 138, 8));
    if (StrToIntDef(Col(l, 146, 6), 0) != 0) t.DataCredito = ParseDDMMYYYY(Col(l, 146, 8));
  } else if (segmento == "W") {
    t.MotivoRejeicaoComando.push_back(Col(l, 29, 2));
    // The event is read from the W record itself, not from the type stored on the title, and
    // decides which description the reason gets.
    t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(
        CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 16, 2), 0))), static_cast<int>(StrToInt(Col(l, 29, 2)))));
  }
}

}  // namespace boleto
