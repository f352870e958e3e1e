/*
 * Produces what a Citibank (745) slip and its registration need: the digit of the nosso número,
 * the printed fields, the barcode and a CNAB 240 remittance; CNAB 400 is refused. A remittance is
 * built in order: the two headers, one P and Q pair per title, then the two trailers. Each step
 * returns its records joined as one string, and the trailer derives its counts from the number of
 * such entries. fValorTotalDocs gathers the titles' values along the way, and the trailer writes
 * it and then clears it. The digit computed for the nosso número is reused in the printed field,
 * the barcode and segment P.
 */
#include "boleto/banks/RUDaBancoCitiBank.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
// Whole cents, zero-filled to n positions, with a half cent going to the even neighbour: 150.00 in
// a field of 15 becomes 000000000015000.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
}  // namespace

// These sizes fit the fields built below: 11 digits of nosso número plus its digit fill the 12
// positions in segment P, and the same 11 are needed for the barcode's free field to reach 25.
TRUDaBancoCitiBank::TRUDaBancoCitiBank(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 5;
  Nome = "CITIBANK";
  Numero = 745;
  TamanhoMaximoNossoNum = 11;
  TamanhoAgencia = 5;
  TamanhoConta = 12;
  TamanhoCarteira = 3;
}

// The base counters are cleared first, then the total that only this bank's trailer uses. The
// trailer calls this when it finishes, so the next remittance starts from zero.
void TRUDaBancoCitiBank::ZerarContadoresRemessa() {
  TRUDaBancoClass::ZerarContadoresRemessa();
  fValorTotalDocs = rtl::Decimal();
}

// The agency digit appears nowhere but in the printed field, where it may be absent. The
// account digit is part of the barcode, so the base check that it is given stays.
void TRUDaBancoCitiBank::EhObrigatorioAgenciaDV() {}

// The digit covers the nosso número alone, without wallet or account. Modulo keeps its settings
// and result between calls, so the standard setup, the document and the calculation must run in
// this order before DigitoFinal is read.
std::string TRUDaBancoCitiBank::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  Modulo.CalculoPadrao();
  Modulo.Documento = t.NossoNumero();
  Modulo.Calcular();
  return std::to_string(Modulo.DigitoFinal);
}

std::string TRUDaBancoCitiBank::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
}

// Gives agency/account, adding a dash only before a digit that is filled in. Agency 0001 without a
// digit and account 123456789 with digit 0 print as 0001/123456789-0.
std::string TRUDaBancoCitiBank::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  std::string r = Right(c.Agencia(), 5);
  if (!Trim(c.AgenciaDigito).empty()) r += "-";
  r += c.AgenciaDigito + "/" + c.Conta();
  if (!Trim(c.ContaDigito).empty()) r += "-";
  return r + c.ContaDigito;
}

std::string TRUDaBancoCitiBank::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  // Account and digit are joined, the first position is dropped and the next nine are taken:
  // account 012345678 with digit 9 gives 123456789. This is why at least ten digits are needed.
  const std::string conta = Copy(Digits(c.Conta() + c.ContaDigito), 2, 9);
  // An account that is not a plain number may leave fewer than nine digits here: the
  // barcode would be short, and is refused rather than padded with a guess.
  if (Len(conta) != 9)
    throw ERUDaBoletoException("CITIBANK: a conta do beneficiário com o dígito deve ter ao menos 10 dígitos para o "
                               "código de barras.");
  // The free field must have 25 digits: 1 fixed, 3 of the wallet, 9 of the account, 11 of the
  // nosso número and 1 for its digit. A shorter nosso número is not padded here, so it has to
  // arrive with its full length.
  const std::string livre = "3" + Copy(PadLeft(t.Carteira(), 3, '0'), 1, 3) + conta +
                            Copy(t.NossoNumero(), 1, 12) + CalcularDigitoVerificador(t);
  // Bank (3), currency 9, due date factor (4), value (10) and the free field (25) make 43 digits;
  // the general check digit brings the barcode to the standard 44.
  return CodigoBarrasComDigito(IntZero(Numero, 3) + "9" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) +
                               livre);
}

// The bank takes no CNAB 400 remittance: a file of headers and empty lines is refused.
void TRUDaBancoCitiBank::GerarRegistroHeader400(int, TStringList&) { RecusarRemessa(TRUDaLayoutRemessa::c400); }

// --- CNAB 240 --------------------------------------------------------------------------

std::string TRUDaBancoCitiBank::GerarRegistroHeader240(int numeroRemessa) {
  // File header and batch header are returned as one string and must stay one entry of the list,
  // because the trailer subtracts exactly one entry to find the number of titles.
  const TRUDaCedente& c = Cedente();
  const rtl::DateTime agora = DataHoraRemessa();
  const std::string banco = IntZero(Numero, 3);
  const std::string inscricao = c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "1" : "2";
  const std::string documento = fiscal::DocumentoSemMascara(c.CNPJCPF());
  const std::string conta = PadLeft(Digits(c.Conta()), 12, '0');
  TRegistroCNAB a("header de arquivo", nullptr);
  // The agency is sent as zeros in both headers and in segment P; the bank gets the beneficiary
  // code and the account instead. The layout versions, 040 here and 030 in the batch, are
  // literals, so a change of layout is made in these two records.
  a(1, 3, banco, "Banco")(4, 4, "0000", "Lote")(8, 1, "0", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 1, inscricao, "Tipo de inscrição")(19, 14, PadLeft(documento, 14, '0'), "CNPJ/CPF")
   (33, 20, PadRight(c.CodigoCedente, 20), "Código do beneficiário")(53, 5, "00000", "Agência")
   (58, 1, " ", "Branco")(59, 12, conta, "Conta")(71, 2, "  ", "Brancos")(73, 30, PadRight(c.Nome, 30), "Nome")
   (103, 30, PadRight("CITIBANK", 30), "Nome do banco")(133, 10, Replicate(' ', 10), "Brancos")
   (143, 1, "1", "Remessa")(144, 8, FormatDateTime(agora, "ddmmyyyy"), "Data de geração")
   (152, 6, FormatDateTime(agora, "hhnnss"), "Hora de geração")(158, 6, IntZero(numeroRemessa, 6), "Sequencial")
   (164, 3, "040", "Versão do layout")(167, 5, "01600", "Densidade")(172, 69, Replicate(' ', 69), "Brancos");
  // The remittance number goes only into the file header, at 158; its field in the batch header is
  // fixed zeros. The document is one position wider here, which shifts the fields after it by one.
  TRegistroCNAB l("header de lote", nullptr);
  l(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "1", "Tipo de registro")(9, 1, "R", "Operação")
   (10, 2, "01", "Serviço")(12, 2, "  ", "Brancos")(14, 3, "030", "Versão do lote")(17, 1, " ", "Branco")
   (18, 1, inscricao, "Tipo de inscrição")(19, 15, PadLeft(documento, 15, '0'), "CNPJ/CPF")
   (34, 20, PadRight(c.CodigoCedente, 20), "Código do beneficiário")(54, 5, "00000", "Agência")
   (59, 1, " ", "Branco")(60, 12, conta, "Conta")(72, 2, "  ", "Brancos")(74, 30, PadRight(c.Nome, 30), "Nome")
   (104, 80, Replicate(' ', 80), "Mensagens")(184, 8, "00000000", "Número da remessa")
   (192, 8, FormatDate(agora.date, "ddmmyyyy"), "Data de gravação")(200, 8, "00000000", "Data do crédito")
   (208, 33, Replicate(' ', 33), "Brancos");
  return a.Texto(240) + "\r\n" + l.Texto(240);
}

std::string TRUDaBancoCitiBank::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  const std::string banco = IntZero(Numero, 3);
  const int i = RUDaBoleto().ListadeBoletos().IndexOf(&t);

  std::string movimento;
  // An occurrence without a case goes out as 01, the registration of a new title, so a new
  // instruction must be added here to be sent as such.
  switch (t.OcorrenciaOriginal.Tipo) {
    case TO::toRemessaBaixar: movimento = "02"; break;
    case TO::toRemessaConcederAbatimento: movimento = "04"; break;
    case TO::toRemessaAlterarVencimento: movimento = "06"; break;
    case TO::toRemessaConcederDesconto: movimento = "07"; break;
    case TO::toRemessaProtestar: movimento = "09"; break;
    case TO::toRemessaSustarProtesto: movimento = "11"; break;
    default: movimento = "01"; break;
  }
  // Both DM and DMI, in upper or lower case, map to 03; every other kind is sent as 99.
  const std::string especie = SameText(t.EspecieDoc, "DM") || SameText(t.EspecieDoc, "DMI") ? "03" : "99";
  std::string protesto = "3", diasProtesto = "00";
  // Protest is requested only with a date later than the due date, and the term is the difference
  // in days: due on the 10th and protest on the 15th gives code 1 and 05. The same day or an
  // earlier one keeps 3 and 00.
  if (DaySerial(t.DataProtesto()) != 0 && t.DataProtesto() > t.Vencimento()) {
    protesto = "1";
    diasProtesto = NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2);
  }
  // The comparison is strict: a write-off date equal to the due date, or none at all, gives code
  // 2.
  const bool baixa = DaySerial(t.DataBaixa) != 0 && t.DataBaixa > t.Vencimento();
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica     ? "1"
                             : s.Pessoa == TRUDaPessoa::pJuridica ? "2"
                                                                  : "9";
  // The comma is added only when there is a number, so the address does not end in a loose
  // separator: "Rua A, 10" or just "Rua A".
  const std::string endereco = Trim(s.Logradouro + (s.Numero.empty() ? std::string() : ", " + s.Numero));
  // The guarantor's number is written as the bank asks for it: as stored, zeros after it.
  const std::string docAvalista = PadRight(g.CNPJCPF, 15, '0');
  // An empty guarantor document is padded to fifteen zeros above, so this comparison also detects
  // that there is no guarantor and sends type 0. It depends on the padding character and width
  // used there.
  const std::string tipoAvalista = docAvalista == Replicate('0', 15)           ? "0"
                                   : g.Pessoa == TRUDaPessoa::pFisica   ? "1"
                                   : g.Pessoa == TRUDaPessoa::pJuridica ? "2"
                                                                        : "9";
  // Filled to eight digits so that the split in segment Q always yields 5 and 3: 1234567 becomes
  // 01234567, sent as 01234 and 567.
  const std::string cep = PadLeft(Digits(s.CEP), 8, '0');
  auto inicio = [&](TRegistroCNAB& r, int numero, const char* segmento) {
    r(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Tipo de registro")
     (9, 5, IntZero(numero, 5), "Sequencial")(14, 1, segmento, "Segmento")(15, 1, " ", "Branco")
     (16, 2, movimento, "Movimento");
  };

  TRegistroCNAB p("segmento P", &t);
  // Two numbers per title, counted from its zero-based place in the component's list: the first
  // title has 1 and 2, the third has 5 and 6.
  inicio(p, 2 * i + 1, "P");
  // An empty Modalidade is sent as a blank, since its first character would otherwise be an empty
  // value in a field of one. The document number appears twice: at 63 it has only 10 positions,
  // while the company field at 196 has 25. A discount, when there is one, is dated with the due
  // date.
  p(18, 5, "00000", "Agência")(23, 1, " ", "Branco")(24, 12, PadLeft(Digits(c.Conta()), 12, '0'), "Conta")
   (36, 2, "  ", "Brancos")(38, 12, PadRight(t.NossoNumero() + CalcularDigitoVerificador(t), 12), "Nosso número")
   (50, 8, Replicate(' ', 8), "Brancos")(58, 1, c.Modalidade.empty() ? " " : Copy(c.Modalidade, 1, 1), "Carteira")
   (59, 1, "1", "Cadastramento")(60, 1, " ", "Branco")(61, 1, CodigoResponEmissao(), "Emissão do boleto")
   (62, 1, " ", "Branco")(63, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (73, 5, Replicate(' ', 5), "Brancos")(78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")
   (86, 15, cents(t.ValorDocumento(), 15), "Valor do título")(101, 5, "00000", "Agência cobradora")
   (106, 1, " ", "Branco")(107, 2, especie, "Espécie")(109, 1, LetraAceiteAN(t), "Aceite")
   (110, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Data de emissão")(118, 1, "1", "Código de juros")
   (119, 8, "00000000", "Data de juros")(127, 15, cents(t.ValorMoraJuros, 15), "Juros")
   (142, 1, "1", "Código de desconto")
   (143, 8, t.ValorDesconto.raw() == 0 ? "00000000" : DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Data do desconto")
   (151, 15, cents(t.ValorDesconto, 15), "Desconto")(166, 15, cents(t.ValorIOF, 15), "IOF")
   (181, 15, cents(t.ValorAbatimento, 15), "Abatimento")(196, 25, PadRight(t.NumeroDocumento, 25), "Uso da empresa")
   (221, 1, protesto, "Código de protesto")(222, 2, diasProtesto, "Prazo de protesto")
   (224, 1, baixa ? "1" : "2", "Código de baixa")(225, 3, "   ", "Brancos")(228, 2, "09", "Moeda")
   (230, 10, Replicate('0', 10), "Contrato")(240, 1, " ", "Branco");

  TRegistroCNAB q("segmento Q", &t);
  inicio(q, 2 * i + 2, "Q");
  q(18, 1, pessoa, "Tipo de inscrição do pagador")
   (19, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF do pagador")
   (34, 40, PadRight(s.NomeSacado, 40), "Nome")(74, 40, PadRight(endereco, 40), "Endereço")
   (114, 15, PadRight(s.Bairro, 15), "Bairro")(129, 5, Copy(cep, 1, 5), "CEP")(134, 3, Copy(cep, 6, 3), "Sufixo do CEP")
   (137, 15, PadRight(s.Cidade, 15), "Cidade")(152, 2, PadRight(s.UF, 2), "UF")
   (154, 1, tipoAvalista, "Tipo de inscrição do avalista")(155, 15, docAvalista, "CNPJ/CPF do avalista")
   (170, 40, PadRight(g.NomeAvalista, 40), "Nome do avalista")(210, 9, "000000000", "Zeros")
   (219, 22, Replicate(' ', 22), "Brancos");
  // Adds the title to the batch total, so this method should run once per title in a remittance.
  fValorTotalDocs += t.ValorDocumento();
  return p.Texto(240) + "\r\n" + q.Texto(240);
}

std::string TRUDaBancoCitiBank::GerarRegistroTrailler240(TStringList& remessa) {
  // The destructor clears the counters on every way out, also when building a record throws. The
  // returned text is complete before it runs, so the trailer still carries the real total.
  struct Zerar {
    TRUDaBancoClass& b;
    ~Zerar() { b.ZerarContadoresRemessa(); }
  } zerar{*this};
  // One entry of the list holds both headers, and the rest are titles. With two titles n is 2: the
  // batch has 2 * 2 + 2 = 6 records (header, two P, two Q, trailer) and the file 8, adding its own
  // header and trailer. A further segment per title would change both formulas and the numbering
  // in GerarRegistroTransacao240.
  const std::int64_t n = static_cast<std::int64_t>(remessa.size()) - 1;
  const std::string banco = IntZero(Numero, 3);
  TRegistroCNAB l("trailer de lote", nullptr);
  l(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "5", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, IntZero(2 * n + 2, 6), "Registros do lote")(24, 6, IntZero(n, 6), "Títulos")
   (30, 17, cents(fValorTotalDocs, 17), "Valor dos títulos")(47, 69, Replicate('0', 69), "Zeros")
   (116, 125, Replicate(' ', 125), "Brancos");
  TRegistroCNAB a("trailer de arquivo", nullptr);
  a(1, 3, banco, "Banco")(4, 4, "9999", "Lote")(8, 1, "9", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, "000001", "Lotes")(24, 6, IntZero(2 * n + 4, 6), "Registros do arquivo")(30, 6, "000000", "Zeros")
   (36, 205, Replicate(' ', 205), "Brancos");
  return l.Texto(240) + "\r\n" + a.Texto(240);
}

}  // namespace boleto
