// Caixa CNAB 240 headers, segments P, Q, R, S, trailers and return reading.
#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBlocosRetorno.h"
#include "boleto/banks/RUDaCaixaEconomica.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

// Writes an amount without a decimal point, zero-padded to n digits: 1234.56 with n = 15 becomes
// 000000000123456. Ties round to the even cent, so 0.125 gives 12.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
std::string primeiroOuZero(const std::string& s) { return s.empty() ? "0" : Copy(s, 1, 1); }
rtl::Date dataDDMMYY(const std::string& dia, const std::string& mes, const std::string& ano) {
  // An all-zero date means that no date was given, so it yields an empty date instead of reaching
  // the parser.
  if (dia == "00" && mes == "00" && ano == "00") return {};
  return ParseDDMMYY(dia + mes + ano);
}

}  // namespace

std::string TRUDaCaixaEconomica::GerarRegistroHeader240(int numeroRemessa) {
  const TRUDaCedente& c = Cedente();
  // Taken once so that the date and time in the file header and the date in the batch header come
  // from the same moment.
  const rtl::DateTime agora = DataHoraRemessa();
  const std::string tipo = c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "1" : "2";
  const std::string codigo = FormatarCodigoCedente();
  // Pads on the right, not the left: the six-digit code 123456 fills the seven columns as 1234560,
  // while a seven-digit code stays as it is.
  const std::string codigo7 = PadRight(codigo, 7, '0');
  TRegistroCNAB a("header de arquivo", nullptr);
  a(1, 3, "104", "Banco")(4, 4, "0000", "Lote")(8, 1, "0", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 1, tipo, "Tipo de inscrição")(19, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")
   (33, 20, Replicate('0', 20), "Zeros")(53, 5, PadLeft(Digits(c.Agencia()), 5, '0'), "Agência")
   (58, 1, primeiroOuZero(c.AgenciaDigito), "Dígito da agência")(59, 7, codigo7, "Código do beneficiário")
   (66, 6, "000000", "Zeros")(72, 1, "0", "Zero")(73, 30, PadRight(c.Nome, 30), "Nome da empresa")
   (103, 30, PadRight("CAIXA ECONOMICA FEDERAL", 30), "Nome do banco")(133, 10, Replicate(' ', 10), "Brancos")
   (143, 1, "1", "Remessa")(144, 8, FormatDateTime(agora, "ddmmyyyy"), "Data de geração")
   (152, 6, FormatDateTime(agora, "hhnnss"), "Hora de geração")(158, 6, IntZero(numeroRemessa, 6), "NSA")
   (164, 3, IntZero(LayoutVersaoArquivo, 3), "Versão do layout")(167, 5, "00000", "Densidade")
   (172, 20, Replicate(' ', 20), "Brancos")
   (192, 20, PadRight(RUDaBoleto().Homologacao ? "REMESSA-TESTE" : "REMESSA-PRODUCAO", 20), "Situação")
   (212, 4, "    ", "Brancos")(216, 25, Replicate(' ', 25), "Brancos");
  TRegistroCNAB l("header de lote", nullptr);
  // Each call gives start column, width, value and field name, and each start must equal the
  // previous start plus its width. The agreement field at column 60 holds only six digits, so a
  // seven-digit code is replaced there by zeros and appears only at column 34.
  l(1, 3, "104", "Banco")(4, 4, "0001", "Lote")(8, 1, "1", "Tipo de registro")(9, 1, "R", "Operação")
   (10, 2, "01", "Serviço")(12, 2, "00", "Zeros")(14, 3, IntZero(LayoutVersaoLote, 3), "Versão do lote")
   (17, 1, " ", "Branco")(18, 1, tipo, "Tipo de inscrição")(19, 15, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 15, '0'), "CNPJ/CPF")
   (34, 7, codigo7, "Código do beneficiário")(41, 13, Replicate('0', 13), "Zeros")
   (54, 5, PadLeft(Digits(c.Agencia()), 5, '0'), "Agência")(59, 1, primeiroOuZero(c.AgenciaDigito), "Dígito da agência")
   (60, 6, Len(codigo) == 6 ? codigo : "000000", "Código do convênio")(66, 7, "0000000", "Zeros")(73, 1, "0", "Zero")
   (74, 30, PadRight(c.Nome, 30), "Nome da empresa")(104, 80, Replicate(' ', 80), "Mensagens")
   (184, 8, IntZero(numeroRemessa, 8), "Número da remessa")(192, 8, FormatDateTime(agora, "ddmmyyyy"), "Data da gravação")
   (200, 8, "00000000", "Data do crédito")(208, 33, Replicate(' ', 33), "Brancos");
  // Segment numbering and the value total must start from zero for the new batch, so the header
  // has to be generated before the first title.
  ZerarContadoresRemessa();
  return a.Texto(240) + "\r\n" + l.Texto(240);
}

std::string TRUDaCaixaEconomica::MontarMensagensSegmentoS(const TRUDaTitulo& t) {
  const auto& m = t.Mensagem;
  // One or two messages share a single 140-character line, joined by " / " when there are two; the
  // caller picks its print type by the same count, so the two must stay in step.
  if (m.size() == 1) return PadRight(m[0], 140);
  if (m.size() == 2) return PadRight(m[0] + " / " + m[1], 140);
  std::string s;
  // Each message gets a fixed slot of 40 characters, and the limit of five slots gives 5 x 40 =
  // 200, the width of the caller's field.
  for (std::size_t i = 2; i < m.size() && i < 7; ++i) s += PadRight(m[i], 40);
  return PadRight(s, 200);
}

std::string TRUDaCaixaEconomica::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  // Throws for a wallet other than "RG" or "SR". As it runs before the totals are touched, such a
  // title leaves the count and the sum unchanged.
  const std::string modalidade = DefineModalidade(t);
  const std::string nossoNumero =
      Trim(t.NossoNumero()).empty() ? Replicate('0', 15) : PadLeft(Copy(MontarNossoNumeroComModalidade(t), 3, 15), 15, '0');
  const std::string movimento = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo);
  static const char* const kEspecies[] = {"CH",  "DM",  "DMI", "DS", "DSI", "DR", "LC", "NCC", "NCE",
                                          "NCI", "NCR", "NP",  "NPR", "TM", "TS",  "NS", "RC", "FAT",
                                          "ND",  "AP",  "ME",  "PC",  "NF", "DD",  "CPR"};
  std::string especie = "99";
  // The code is the position in the table plus one, so DM gives 02 and CPR gives 25. The order of
  // the entries must therefore not change; a kind that is not listed keeps 99.
  for (std::size_t i = 0; i < std::size(kEspecies); ++i)
    if (UpperCase(t.EspecieDoc) == kEspecies[i]) especie = IntZero(static_cast<std::int64_t>(i) + 1, 2);
  std::string emissao;
  switch (c.ResponEmissao) {
    case TRUDaResponEmissao::tbCliEmite: emissao = "20"; break;
    case TRUDaResponEmissao::tbBancoEmite: emissao = "11"; break;
    case TRUDaResponEmissao::tbBancoReemite: emissao = "41"; break;
    case TRUDaResponEmissao::tbBancoNaoReemite: emissao = "50"; break;
    default: emissao = "  "; break;
  }
  const bool juros = t.ValorMoraJuros.isPositive();
  // A code set on the title wins even when there is no interest. Without one, positive interest
  // gives "1" and no interest gives "3".
  const std::string codigoJuros = juros && t.CodigoMora().empty() ? "1"
                                  : t.CodigoMora().empty()        ? "3"
                                                                  : Copy(t.CodigoMora(), 1, 1);
  const bool desconto = t.ValorDesconto.isPositive();
  const bool multa = t.PercentualMulta.isPositive();
  // Needs both a protest date and a positive number of days; with either missing, segment P gets
  // code "3" and a term of "00".
  const bool protesto = DaySerial(t.DataProtesto()) != 0 && t.DiasDeProtesto() > 0;
  // A write-off date counts only when it falls after the due date, which keeps the day count in
  // segment P positive.
  const bool baixa = DaySerial(t.DataBaixa) != 0 && t.DataBaixa > t.Vencimento();
  // Code "2" results only when the protest date lies after the due date and no valid write-off
  // date exists; other combinations give "1".
  const bool codigoBaixa1 = DaySerial(t.DataProtesto()) == 0 || t.DataProtesto() <= t.Vencimento() || baixa;
  // Accumulates for the batch trailer, which writes the sum and then clears it.
  fValorTotalDocs = fValorTotalDocs + t.ValorDocumento();
  const std::string agencia = PadLeft(Digits(c.Agencia()), 5, '0');
  const std::string codigo7 = PadRight(FormatarCodigoCedente(), 7, '0');

  // Writes the 17 columns that the segments have in common. Each call raises the shared sequence
  // number, so it must run once per record and in output order: a first title with messages takes
  // 1 to 4, and the next one starts at 5.
  auto inicio = [&](TRegistroCNAB& r, const char* segmento) {
    r(1, 3, "104", "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Tipo de registro")
     (9, 5, IntZero(++fQtRegLote, 5), "Sequencial")(14, 1, segmento, "Segmento")(15, 1, " ", "Branco")
     (16, 2, movimento, "Movimento");
  };
  TRegistroCNAB p("segmento P", &t);
  inicio(p, "P");
  // Interest and discount dates and amounts are zeroed as a group when the amount is not positive,
  // whatever the title's other fields hold. The company field at column 196 falls back to the
  // document number when SeuNumero is empty. The write-off term is counted from the due date: due
  // on day 10 and written off on day 25 gives 015.
  p(18, 5, agencia, "Agência")(23, 1, primeiroOuZero(c.AgenciaDigito), "Dígito da agência")
   (24, 7, codigo7, "Código do beneficiário")(31, 10, Replicate('0', 10), "Zeros")(41, 2, modalidade, "Modalidade")
   (43, 15, nossoNumero, "Nosso número")(58, 1, "1", "Carteira")(59, 1, "1", "Cadastramento")
   (60, 1, "2", "Tipo de documento")(61, 2, emissao, "Emissão e entrega")
   (63, 11, PadRight(t.NumeroDocumento, 11), "Número do documento")(74, 4, "    ", "Brancos")
   (78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")(86, 15, cents(t.ValorDocumento(), 15), "Valor")
   (101, 5, "00000", "Agência cobradora")(106, 1, "0", "Dígito")(107, 2, especie, "Espécie")
   (109, 1, DefineAceite(t), "Aceite")(110, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Data de emissão")
   (118, 1, codigoJuros, "Código de juros")
   (119, 8, juros ? DataOuZeros(t.DataMoraJuros, "ddmmyyyy") : "00000000", "Data de juros")
   (127, 15, juros ? cents(t.ValorMoraJuros, 15) : Replicate('0', 15), "Juros")
   (142, 1, desconto ? (t.TipoDesconto == TRUDaTipoDesconto::tdPercentualAteDataInformada ? "2" : "1") : "0",
    "Código de desconto")
   (143, 8, desconto ? DataOuZeros(t.DataDesconto, "ddmmyyyy") : "00000000", "Data do desconto")
   (151, 15, desconto ? cents(t.ValorDesconto, 15) : Replicate('0', 15), "Desconto")
   (166, 15, cents(t.ValorIOF, 15), "IOF")(181, 15, cents(t.ValorAbatimento, 15), "Abatimento")
   (196, 25, PadRight(t.SeuNumero.empty() ? t.NumeroDocumento : t.SeuNumero, 25), "Uso da empresa")
   (221, 1, protesto ? "1" : "3", "Código de protesto")
   (222, 2, protesto ? PadLeft(std::to_string(t.DiasDeProtesto()), 2, '0') : "00", "Prazo de protesto")
   (224, 1, codigoBaixa1 ? "1" : "2", "Código de baixa")
   (225, 3, baixa ? PadLeft(std::to_string(DaysBetween(t.Vencimento(), t.DataBaixa)), 3, '0') : "000",
    "Prazo de baixa")
   (228, 2, "09", "Moeda")(230, 10, Replicate('0', 10), "Zeros")(240, 1, " ", "Branco");

  TRegistroCNAB q("segmento Q", &t);
  inicio(q, "Q");
  // The guarantor's type depends on the name alone: an empty name writes "0" even if a document is
  // present. The correspondent bank field is blank under layout 50 and zeros under the others.
  q(18, 1, s.Pessoa == TRUDaPessoa::pJuridica ? "2" : "1", "Tipo de inscrição do pagador")
   (19, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF do pagador")(34, 40, PadRight(s.NomeSacado, 40), "Nome")
   (74, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (114, 15, PadRight(s.Bairro, 15), "Bairro")(129, 8, PadLeft(Digits(s.CEP), 8, '0'), "CEP")
   (137, 15, PadRight(s.Cidade, 15), "Cidade")(152, 2, PadRight(s.UF, 2), "UF")
   (154, 1, g.NomeAvalista.empty() ? "0" : (g.Pessoa == TRUDaPessoa::pJuridica ? "2" : "1"), "Tipo do avalista")
   (155, 15, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 15, '0'), "CNPJ/CPF do avalista")
   (170, 40, PadRight(g.NomeAvalista, 40), "Nome do avalista")
   (210, 3, LayoutVersaoArquivo == 50 ? "   " : "000", "Banco correspondente")(213, 20, Replicate(' ', 20), "Brancos")
   (233, 8, Replicate(' ', 8), "Brancos");

  TRegistroCNAB r("segmento R", &t);
  inicio(r, "R");
  // PercentualMulta holds the fine in both modes, and MultaValorFixo only chooses between code "1"
  // and code "2"; a value of 2 is written as 000000000000200 either way. Without a fine date the
  // fine starts on the day after the due date.
  r(18, 1, "0", "Desconto 2")(19, 8, "00000000", "Data do desconto 2")(27, 15, Replicate('0', 15), "Desconto 2")
   (42, 1, "0", "Desconto 3")(43, 8, "00000000", "Data do desconto 3")(51, 15, Replicate('0', 15), "Desconto 3")
   (66, 1, multa ? (t.MultaValorFixo ? "1" : "2") : "0", "Código da multa")
   (67, 8, multa ? FormatDate(DaySerial(t.DataMulta) > 0 ? t.DataMulta : t.Vencimento().addDays(1), "ddmmyyyy")
                 : "00000000",
    "Data da multa")
   (75, 15, multa ? IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 15) : Replicate('0', 15), "Multa")
   (90, 10, Replicate(' ', 10), "Informação ao pagador")(100, 40, Replicate(' ', 40), "Mensagem 3")
   (140, 40, Replicate(' ', 40), "Mensagem 4")(180, 50, PadRight(s.Email, 50), "E-mail do pagador")
   (230, 11, Replicate(' ', 11), "Brancos");

  std::string texto = p.Texto(240) + "\r\n" + q.Texto(240) + "\r\n" + r.Texto(240);
  if (!t.Mensagem.empty()) {
    TRegistroCNAB sg("segmento S", &t);
    inicio(sg, "S");
    // Both shapes must fill 240 columns: 20 + 140 + 2 + 78 for the short form and 18 + 200 + 22
    // for the long one.
    if (t.Mensagem.size() <= 2)
      sg(18, 1, "2", "Tipo de impressão")(19, 2, "00", "Linha")(21, 140, MontarMensagensSegmentoS(t), "Mensagem")
       (161, 2, "00", "Zeros")(163, 78, Replicate(' ', 78), "Brancos");
    else
      sg(18, 1, "3", "Tipo de impressão")(19, 200, MontarMensagensSegmentoS(t), "Mensagens")
       (219, 22, Replicate(' ', 22), "Brancos");
    texto += "\r\n" + sg.Texto(240);
  }
  return texto;
}

std::string TRUDaCaixaEconomica::GerarRegistroTrailler240(TStringList& remessa) {
  // Clears the counters when the method ends, by return or by exception. The destructor runs after
  // the returned text has been built, so the totals are still there when the records are filled.
  struct Zerar {
    TRUDaCaixaEconomica& b;
    ~Zerar() { b.ZerarContadoresRemessa(); }
  } zerar{*this};
  TRegistroCNAB l("trailer de lote", nullptr);
  // The batch count adds its own header and trailer to the segments. The title count takes each
  // title as one list entry and subtracts the entry holding the headers: three titles without
  // messages give 9 + 2 = 11 records and 4 - 1 = 3 titles.
  l(1, 3, "104", "Banco")(4, 4, "0001", "Lote")(8, 1, "5", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, IntZero(fQtRegLote + 2, 6), "Registros do lote")
   (24, 6, IntZero(static_cast<std::int64_t>(remessa.size()) - 1, 6), "Títulos")
   (30, 17, IntZero(fValorTotalDocs.scaled(2, rtl::Rounding::HalfEven), 17), "Valor total")(47, 6, "000000", "Zeros")
   (53, 17, Replicate('0', 17), "Zeros")(70, 6, "000000", "Zeros")(76, 17, Replicate('0', 17), "Zeros")
   (93, 31, Replicate(' ', 31), "Brancos")(124, 117, Replicate(' ', 117), "Brancos");
  TRegistroCNAB a("trailer de arquivo", nullptr);
  // Adds four for the two headers and two trailers, so the nine segments of that example give 13
  // records in the file.
  a(1, 3, "104", "Banco")(4, 4, "9999", "Lote")(8, 1, "9", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, "000001", "Lotes")(24, 6, IntZero(fQtRegLote + 4, 6), "Registros")(30, 6, Replicate(' ', 6), "Brancos")
   (36, 205, Replicate(' ', 205), "Brancos");
  return l.Texto(240) + "\r\n" + a.Texto(240);
}

void TRUDaCaixaEconomica::LerHeaderRetorno240(const TArquivoRetorno& retorno) {
  // The list must hold at least one line; only the second, the batch header, is allowed to be
  // absent and is then read as an empty view.
  const std::string_view h = retorno[0];
  if (Col(h, 1, 3) != "104") throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string_view l2 = retorno.size() > 1 ? retorno[1] : std::string_view();
  const std::string nome = Trim(Col(h, 73, 30));
  const std::string agencia = Trim(Col(h, 53, 5));
  // Version 047 has a six-digit account with its digit in column 65; for other versions the
  // account is five digits and the digit is in column 64.
  const bool v047 = Col(h, 164, 3) == "047";
  const std::string conta = Trim(v047 ? Col(h, 59, 6) : Col(h, 59, 5));
  const std::string digito = v047 ? Col(h, 65, 1) : Col(h, 64, 1);
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 158, 6), 0));
  // The batch header stores the year with four digits, so the last two are read from six columns
  // after the start of the date, 198 for a field at 192.
  b.DataArquivo = dataDDMMYY(Col(l2, 192, 2), Col(l2, 194, 2), Col(l2, 198, 2));
  b.DataCreditoLanc = dataDDMMYY(Col(l2, 200, 2), Col(l2, 202, 2), Col(l2, 206, 2));
  const bool fisica = Col(h, 18, 1) == "1";
  // The document field has 15 columns from 19 on. A CPF is its last 11, which start at column 23,
  // and a CNPJ its last 14.
  const std::string documento = fisica ? Right(Trim(Col(l2, 23, 11)), 11) : Right(Trim(Col(l2, 19, 15)), 14);
  // Runs while the assignor still holds its own data, before the block below can replace them with
  // the file's values.
  ValidarDadosRetorno(agencia, conta + digito, documento, true);
  // The assignor's data, its registration type included, change only when the component
  // is told to read them from the return.
  if (b.LeCedenteRetorno) {
    c.TipoInscricao = Col(l2, 18, 1) == "1" ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    c.Nome = nome;
    try {
      c.SetCNPJCPF(documento);
    } catch (const ERUDaBoletoException&) {
      // an invalid document in the file leaves the assignor's as it was
    }
    c.SetAgencia(agencia);
    c.AgenciaDigito = "0";
    c.SetConta(conta);
    c.ContaDigito = digito;
    // The account and its digit together also serve as the beneficiary code, so the code changes
    // whenever the account is read from the file.
    c.CodigoCedente = conta + digito;
  }
}

void TRUDaCaixaEconomica::LerSegmentoTRetorno240(std::string_view l, TRUDaTitulo& t) {
  t.SeuNumero = Trim(Col(l, 106, 25));
  t.NumeroDocumento = Col(l, 59, 11);
  const std::string codigo = Col(l, 16, 2);
  const int ocorrencia = static_cast<int>(StrToIntDef(codigo, 0));
  // Set before the reasons are read, because the description of a reason is looked up by
  // occurrence type.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(ocorrencia);
  const std::string pessoa = Col(l, 133, 1);
  if (pessoa == "0") t.Sacado().Pessoa = TRUDaPessoa::pOutras;
  if (pessoa == "1") t.Sacado().Pessoa = TRUDaPessoa::pFisica;
  if (pessoa == "2") t.Sacado().Pessoa = TRUDaPessoa::pJuridica;
  t.Sacado().CNPJCPF = Col(l, 134, 15);
  t.Sacado().NomeSacado = Col(l, 149, 40);
  t.SetVencimento(dataDDMMYY(Col(l, 74, 2), Col(l, 76, 2), Col(l, 80, 2)));
  t.SetValorDocumento(ValorCentavos(l, 82, 15));
  t.ValorDespesaCobranca = ValorCentavos(l, 199, 15);
  t.SetNossoNumero(Col(l, 42, 15));
  const int modalidade = static_cast<int>(StrToIntDef(Col(l, 40, 2), 0));
  // A modality of zero or one that is not numeric leaves the wallet empty, while any other unknown
  // value makes ModalidadeToCarteira throw.
  t.SetCarteira(modalidade != 0 ? ModalidadeToCarteira(modalidade) : std::string());
  const int motivo = static_cast<int>(StrToIntDef(Col(l, 214, 2), 0));
  // Columns 214-215 have two meanings. For occurrences 6, 9 and 17 they hold the settlement
  // channel, followed by the form of payment; for 2, 3, 26 and 30 they hold a reason, which is
  // recorded only when it is not zero.
  if (ocorrencia == 6 || ocorrencia == 9 || ocorrencia == 17) {
    t.CodigoLiquidacao = Col(l, 214, 2);
    t.CodigoLiquidacaoDescricao = CodigoLiquidacao_Descricao(motivo);
    const auto forma = StrToIntDef(Col(l, 216, 2), 0);
    t.Liquidacao.FormaPagto = forma == 1 ? "Dinheiro" : forma == 2 ? "Cheque" : "";
  } else if ((ocorrencia == 2 || ocorrencia == 3 || ocorrencia == 26 || ocorrencia == 30) && motivo != 0) {
    // Stored as a number turned back into text, so "05" becomes "5". Code and description are
    // added in pairs, which keeps the two lists aligned by index.
    t.MotivoRejeicaoComando.push_back(std::to_string(motivo));
    t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, motivo));
  }
  // The default of -1 keeps an unreadable bank apart from "000", which stands for this bank and
  // becomes 104.
  int banco = static_cast<int>(StrToIntDef(Col(l, 97, 3), -1));
  t.Liquidacao.Banco = banco == 0 ? 104 : banco;
  t.Liquidacao.Agencia = Col(l, 100, 5);
  t.Liquidacao.Origem.clear();
}

void TRUDaCaixaEconomica::LerSegmentoRetorno240(const std::string& segmento, std::string_view l, TRUDaTitulo& t) {
  if (segmento == "U") {
    // Tests only day, month and century digits; when they are all zero the title keeps the date it
    // already had.
    if (StrToIntDef(Col(l, 138, 6), 0) != 0) t.DataOcorrencia = ParseDDMMYYYY(Col(l, 138, 8));
    if (StrToIntDef(Col(l, 146, 6), 0) != 0) t.DataCredito = ParseDDMMYYYY(Col(l, 146, 8));
    LerValoresSegmentoU(l, t, true, ValorCentavos);
  } else if (segmento == "W") {
    // The reason stays as the two characters of the file, leading zero included, unlike the one
    // from segment T. Its description uses the occurrence in this line's own columns 16-17, so it
    // does not depend on what an earlier segment stored in the title.
    const std::string m = Col(l, 29, 2);
    t.MotivoRejeicaoComando.push_back(m);
    t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(
        CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 16, 2), 0))), static_cast<int>(StrToInt(m))));
  }
}

}  // namespace boleto
