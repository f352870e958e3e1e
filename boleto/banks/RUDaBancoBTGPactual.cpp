/*
 * Writes the BTG CNAB 240 remittance, builds the barcode free field and printed fields, and turns
 * return codes into types and texts. A remittance runs in three steps: one call gives the file and
 * batch headers, one call per title gives its detail segments, and a last call gives both
 * trailers. QtdRegsLote and fValorTotalDocs carry the record count and the value sum from title to
 * title, so the trailer must come after the last title. The trailer then resets both, ready for
 * the next remittance. The code tables at the top serve the return side only.
 */
#include "boleto/banks/RUDaBancoBTGPactual.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaMotivosFebraban240.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
// Money goes into a record as a whole number of cents with leading zeros: 150.75 in 15 columns is
// "000000000015075". Half-even rounding matters only for values with more than two decimals.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
std::string brancos(std::size_t n) { return Replicate(' ', n); }
std::string ddmmyyyy(const rtl::Date& d) { return DataOuZeros(d, "ddmmyyyy"); }
// An empty string gives one blank, so a one-column field still gets its character and the columns
// after it do not move.
std::string primeiro(const std::string& s) { return s.empty() ? " " : Copy(s, 1, 1); }
const char* kSemCNAB400 = "Não permitido para o layout CNAB400 deste banco.";

// Codes with no row, such as 10, 16 or 31, are reported as other occurrences. Codes 62 and 63
// share one type, so going back from that type can give only one of the two.
const tabela::CodigoTipo kOcorrencias[] = {
    {2, TO::toRetornoRegistroConfirmado},
    {3, TO::toRetornoRegistroRecusado},
    {4, TO::toRetornoTransferenciaCarteiraEntrada},
    {5, TO::toRetornoTransferenciaCarteiraBaixa},
    {6, TO::toRetornoLiquidado},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto},
    {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto},
    {9, TO::toRetornoBaixaAutomatica},
    {11, TO::toRetornoTituloEmSer},
    {12, TO::toRetornoAbatimentoConcedido},
    {13, TO::toRetornoAbatimentoCancelado},
    {14, TO::toRetornoVencimentoAlterado},
    {15, TO::toRetornoBaixadoFrancoPagamento},
    {17, TO::toRetornoLiquidadoSemRegistro},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {23, TO::toRetornoEntradaEmCartorio},
    {24, TO::toRetornoRetiradoDeCartorio},
    {25, TO::toRetornoBaixaPorProtesto},
    {26, TO::toRetornoInstrucaoRejeitada},
    {27, TO::toRetornoAlteracaoUsoCedente},
    {28, TO::toRetornoDebitoTarifas},
    {29, TO::toRetornoOcorrenciasDoSacado},
    {30, TO::toRetornoAlteracaoDadosRejeitados},
    {33, TO::toRetornoAcertoDadosRateioCredito},
    {34, TO::toRetornoCancelamentoDadosRateio},
    {35, TO::toRetornoDesagendamentoDebitoAutomatico},
    {36, TO::toRetornoConfirmacaoEmailSMS},
    {37, TO::toRetornoEmailSMSRejeitado},
    {38, TO::toRetornoAlterarPrazoLimiteRecebimento},
    {39, TO::toRetornoDispensarPrazoLimiteRecebimento},
    {40, TO::toRetornoAlteracaoSeuNumero},
    {41, TO::toRetornoAcertoControleParticipante},
    {42, TO::toRetornoDadosAlterados},
    {43, TO::toRetornoAlterarSacadorAvalista},
    {44, TO::toRetornoChequeDevolvido},
    {45, TO::toRetornoChequeCompensado},
    {46, TO::toRetornoProtestoSustado},
    {47, TO::toRetornoProtestoImediatoFalencia},
    {48, TO::toRetornoConfInstrucaoTransferenciaCarteiraModalidadeCobranca},
    {49, TO::toRetornoTipoCobrancaAlterado},
    {50, TO::toRetornoChequePendenteCompensacao},
    {51, TO::toRetornoTituloDDAReconhecidoPagador},
    {52, TO::toRetornoTituloDDANaoReconhecidoPagador},
    {53, TO::toRetornoTituloDDARecusadoCIP},
    {54, TO::toRetornoBaixaTituloNegativadoSemProtesto},
    {55, TO::toRetornoConfirmacaoPedidoDispensaMulta},
    {56, TO::toRetornoConfirmacaoPedidoCobrancaMulta},
    {57, TO::toRetornoRecebimentoInstrucaoAlterarJuros},
    {58, TO::toRetornoAlterarDataDesconto},
    {59, TO::toRetornoConfirmacaoPedidoAlteracaoBeneficiarioTitulo},
    {60, TO::toRetornoRecebimentoInstrucaoDispensarJuros},
    {61, TO::toRetornoConfirmacaoAlteracaoValorNominal},
    {63, TO::toRetornoTituloSustadoJudicialmente},
    {62, TO::toRetornoTituloSustadoJudicialmente},
    {64, TO::toRetornoConfirmacaoAlteracaoValorMinimoOuPercentual},
    {65, TO::toRetornoConfirmacaoAlteracaoValorMaximoOuPercentual},
};

// The wallet as the number the barcode and the printed field take; a wallet that is
// not a number is refused by name.
int carteira(const TRUDaTitulo& t) {
  // The conversion drops leading zeros, so "01" and "1" are the same wallet and each caller pads
  // to its own width: two digits in the barcode, three in the printed field.
  const std::string c = Trim(t.Carteira());
  // The message quotes the wallet untrimmed, so stray blanks in it stay visible. An empty wallet
  // is refused here too.
  if (!IsInteger(c)) throw ERUDaBoletoException("Carteira inválida: \"" + t.Carteira() + "\"");
  return static_cast<int>(StrToInt(c));
}

// The code is the position in the list plus one: "CH" is 01, "DM" is 02, "DS" is 04 and "BDA" is
// 33. Inserting or reordering an entry would change the code of those after it, so new species
// belong at the end.
std::string especie(const std::string& e) {
  static const char* const kEspecies[] = {"CH",  "DM", "DMI", "DS", "DSI", "DR",  "LC",  "NCC", "NCE", "NCI", "NCR", "NP",
                                          "NPR", "TM", "TS",  "NS", "RC",  "FAT", "ND",  "AP",  "ME",  "PC",  "NF",  "DD",
                                          "CPR", "WAA", "DAE", "DAM", "DAU", "EC", "CCC", "DPD", "BDA"};
  // Case is ignored but blanks are not trimmed: "dm" finds 02, while "DM " with a trailing blank
  // ends as 99.
  const std::string u = UpperCase(e);
  for (std::size_t i = 0; i < std::size(kEspecies); ++i)
    if (u == kEspecies[i]) return IntZero(static_cast<std::int64_t>(i) + 1, 2);
  return "99";
}

}  // namespace

// These values are settings for the inherited code and for the records below. The layout versions
// are numbers padded to three digits when written, so 60 becomes "060", while the density is text
// because its leading zero belongs to the field.
TRUDaBancoBTGPactual::TRUDaBancoBTGPactual(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Nome = "BTG Pactual";
  Numero = 208;
  Digito = 1;
  TamanhoMaximoNossoNum = 11;
  TamanhoNumeroDocumento = 20;
  TamanhoAgencia = 4;
  TamanhoConta = 7;
  TamanhoCarteira = 2;
  DensidadeGravacao = "01600";
  ModuloMultiplicadorFinal = 7;
  LayoutVersaoLote = 60;
  LayoutVersaoArquivo = 103;
}

// The base class knows nothing of the value sum, so both resets must run together; otherwise the
// next batch would start from the total of the last one.
void TRUDaBancoBTGPactual::ZerarContadoresRemessa() {
  TRUDaBancoClass::ZerarContadoresRemessa();
  fValorTotalDocs = rtl::Decimal();
}

// Reads what the last modulo calculation left in Modulo, so it is meaningful only after that
// calculation has run. Remainder 1 takes the letter in place of the numeric digit.
std::string TRUDaBancoBTGPactual::TextoDigitoFinal() {
  return Modulo.ModuloFinal == 1 ? "P" : std::to_string(Modulo.DigitoFinal);
}

// The free field must have 25 digits: agency 4, wallet 2, nosso-número 11, account 7 and a fixed
// zero. Agency 0050, wallet 1, number 00000012345 and account 1234567 give
// "0050010000001234512345670". Only the wallet is padded here, so the agency and the nosso-número
// must already have their full length.
std::string TRUDaBancoBTGPactual::DefineCampoLivreCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + IntZero(carteira(t), 2) + t.NossoNumero() + Right(c.Conta(), 7) + "0";
}

// The remittance writes the nosso-número from column 38 of segment P; the return uses this other
// position, so the two must not be swapped.
int TRUDaBancoBTGPactual::DefinePosicaoNossoNumeroRetorno() { return 47; }

// Puts slashes into the eight digits ddmmyyyy: "05032024" becomes "05/03/2024". Nothing is
// validated here, so an empty date of zeros comes out as "00/00/0000".
std::string TRUDaBancoBTGPactual::DataOcorrenciaSegmentoU(std::string_view linha) {
  return Col(linha, 158, 2) + "/" + Col(linha, 160, 2) + "/" + Col(linha, 162, 4);
}

std::string TRUDaBancoBTGPactual::DefineNumeroDocumentoRetorno240(std::string_view linha) {
  return Col(linha, 59, 15);
}

// These two overrides do nothing on purpose: an assignor without an agency or account digit raises
// no error here, and the header records write a blank in the digit's column.
void TRUDaBancoBTGPactual::EhObrigatorioAgenciaDV() {}
void TRUDaBancoBTGPactual::EhObrigatorioContaDV() {}

// Unlike the barcode, the printed field shows the wallet with three digits: wallet 1 and number
// 00000012345 print as "001/00000012345-" followed by the check digit.
std::string TRUDaBancoBTGPactual::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return IntZero(carteira(t), 3) + "/" + t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoBTGPactual::MontarCampoCodigoCedente(TRUDaTitulo&) {
  return Right(Cedente().Agencia(), 4) + "/" + Cedente().CodigoCedente;
}

// --- code tables -----------------------------------------------------------------------

TO TRUDaBancoBTGPactual::CodOcorrenciaToTipo(int codigo) {
  // Zero or a negative code means that there is no occurrence, which is kept apart from a positive
  // code missing from the table: 0 gives none, 10 gives other occurrences.
  if (codigo <= 0) return TO::toTipoOcorrenciaNenhum;
  TO tipo;
  return tabela::Tipo(kOcorrencias, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

// A type without a row gives an empty string, not a default code, so the caller has to allow for
// it.
std::string TRUDaBancoBTGPactual::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  return tabela::Codigo(kOcorrencias, v, codigo) ? codigo : "";
}

// The same motive number means different things under different occurrences, so the type picks the
// table first: rejections, fees or settlement channels. An unknown rejection motive still gets a
// text, while an unknown fee or settlement motive gives an empty string.
std::string TRUDaBancoBTGPactual::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  const char* texto = nullptr;
  switch (v) {
    case TO::toRetornoAlteracaoDadosRejeitados:
    case TO::toRetornoInstrucaoRejeitada:
    case TO::toRetornoRegistroConfirmado:
    case TO::toRetornoRegistroRecusado:
      // Motives 97 and 99 are answered before the common table is asked, so this wording wins over
      // whatever that table holds for them.
      if (motivo == 97) return "97-Rejeição da alteração do prazo limite de recebimento (a data deve ser informada no campo 28.3.p)";
      if (motivo == 99) return "99-Rejeição da alteração do número do título dado pelo Beneficiário";
      // Motive 90 bypasses the common table and ends as "XX-Outros motivos", as does a motive that
      // the table does not know.
      texto = motivo == 90 ? nullptr : MotivoFebraban240(motivo);
      return texto != nullptr ? texto : "XX-Outros motivos";
    case TO::toRetornoDebitoTarifas: texto = TarifaFebraban240(motivo); break;
    case TO::toRetornoBaixaAutomatica:
    case TO::toRetornoLiquidado:
    case TO::toRetornoLiquidadoSemRegistro: texto = LiquidacaoFebraban240(motivo); break;
    default: break;
  }
  return texto != nullptr ? texto : "";
}

// --- CNAB 400 is refused ---------------------------------------------------------------

void TRUDaBancoBTGPactual::GerarRegistroHeader400(int, TStringList&) { throw ERUDaBoletoException(kSemCNAB400); }
// The refusal comes before a line is read, so a CNAB 400 return changes neither the assignor nor
// the titles.
void TRUDaBancoBTGPactual::LerRetorno400(const TArquivoRetorno&) { throw ERUDaBoletoException(kSemCNAB400); }

// --- CNAB 240 --------------------------------------------------------------------------

std::string TRUDaBancoBTGPactual::GerarRegistroHeader240(int numeroRemessa) {
  const TRUDaCedente& c = Cedente();
  // The clock is read once, so the date and time in the file header and the date in the batch
  // header agree even when the run crosses midnight.
  const rtl::DateTime agora = DataHoraRemessa();
  const std::string banco = IntZero(Numero, 3);
  const std::string inscricao = c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "1" : "2";
  // The bare document is padded to 14 columns in the file header and to 15 in the batch header: an
  // 11-digit CPF gets three zeros in one and four in the other.
  const std::string documento = fiscal::DocumentoSemMascara(c.CNPJCPF());
  TRegistroCNAB a("header de arquivo", nullptr);
  // Each field gives its first column, counted from 1, its width and its text. A field starts
  // where the one before it ends, and the last runs from 172 over 69 columns to 240, so changing
  // one width means moving the fields after it.
  a(1, 3, banco, "Banco")(4, 4, "0000", "Lote")(8, 1, "0", "Tipo de registro")(9, 9, brancos(9), "Brancos")
   (18, 1, inscricao, "Tipo de inscrição")(19, 14, PadLeft(documento, 14, '0'), "CNPJ/CPF")
   (33, 20, PadRight(c.Convenio, 20), "Convênio")(53, 5, PadLeft(c.Agencia(), 5, '0'), "Agência")
   (58, 1, PadRight(c.AgenciaDigito, 1), "Dígito da agência")(59, 12, PadLeft(Digits(c.Conta()), 12, '0'), "Conta")
   (71, 1, PadRight(c.ContaDigito, 1), "Dígito da conta")(72, 1, " ", "Branco")(73, 30, PadRight(c.Nome, 30), "Nome")
   (103, 30, PadRight("BANCO BTG PACTUAL S.A.", 30), "Nome do banco")(133, 10, brancos(10), "Brancos")
   (143, 1, "1", "Remessa")(144, 8, FormatDateTime(agora, "ddmmyyyy"), "Data de geração")
   (152, 6, FormatDateTime(agora, "hhnnss"), "Hora de geração")(158, 6, IntZero(numeroRemessa, 6), "Sequencial")
   (164, 3, IntZero(LayoutVersaoArquivo, 3), "Versão do layout")(167, 5, PadLeft(DensidadeGravacao, 5, '0'), "Densidade")
   (172, 69, brancos(69), "Brancos");
  // The remittance has a single batch, 0001, and its detail records repeat that number. The
  // remittance number goes into the file header only; the matching batch field stays at zeros.
  TRegistroCNAB l("header de lote", nullptr);
  l(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "1", "Tipo de registro")(9, 1, "R", "Operação")
   (10, 2, "01", "Serviço")(12, 2, "  ", "Brancos")(14, 3, IntZero(LayoutVersaoLote, 3), "Versão do lote")
   (17, 1, " ", "Branco")(18, 1, inscricao, "Tipo de inscrição")(19, 15, PadLeft(documento, 15, '0'), "CNPJ/CPF")
   (34, 20, PadRight(c.Convenio, 20), "Convênio")(54, 5, PadLeft(c.Agencia(), 5, '0'), "Agência")
   (59, 1, primeiro(c.AgenciaDigito), "Dígito da agência")(60, 12, PadLeft(Digits(c.Conta()), 12, '0'), "Conta")
   (72, 1, primeiro(c.ContaDigito), "Dígito da conta")(73, 1, primeiro(c.DigitoVerificadorAgenciaConta), "Dígito")
   (74, 30, PadRight(c.Nome, 30), "Nome")(104, 80, brancos(80), "Mensagens")(184, 8, "00000000", "Número da remessa")
   (192, 8, FormatDate(agora.date, "ddmmyyyy"), "Data de gravação")(200, 8, "00000000", "Data do crédito")
   (208, 33, brancos(33), "Brancos");
  // Two records come back as one string with a line break between them and none at the end.
  return a.Texto(240) + "\r\n" + l.Texto(240);
}

// Block 1 takes indexes 0 and 1, block 2 indexes 2 to 6, which gives the fixed widths 80 and 200.
// Missing lines become blanks: with three messages, block 2 is the third line followed by four
// blank ones.
std::string TRUDaBancoBTGPactual::MontarLinhasMensagem(const TRUDaTitulo& t, int bloco) {
  const std::size_t de = bloco == 1 ? 0 : 2, ate = bloco == 1 ? 2 : 7;
  if (t.Mensagem.empty()) return brancos(bloco == 1 ? 80 : 200);
  std::string r;
  for (std::size_t i = de; i < ate; ++i) r += PadRight(i < t.Mensagem.size() ? t.Mensagem[i] : std::string(), 40);
  return r;
}

// A title gives two to four records: P and Q in every case, R for a fine or a message, S from the
// third message on. Three messages therefore make four records, even without a fine.
std::string TRUDaBancoBTGPactual::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  const std::string banco = IntZero(Numero, 3);
  std::string movimento;
  // The movement is repeated in each segment of the title. Occurrences not listed here go out as
  // "01", and that value also decides below whether a write-off term is sent.
  switch (t.OcorrenciaOriginal.Tipo) {
    case TO::toRemessaBaixar: movimento = "02"; break;
    case TO::toRemessaConcederAbatimento: movimento = "04"; break;
    case TO::toRemessaAlterarVencimento: movimento = "06"; break;
    case TO::toRemessaConcederDesconto: movimento = "07"; break;
    case TO::toRemessaProtestar: movimento = "09"; break;
    case TO::toRemessaSustarProtesto: movimento = "11"; break;
    default: movimento = "01"; break;
  }
  std::string carac = "1";
  switch (t.CaracTitulo) {
    case TRUDaCaracTitulo::tcVinculada: carac = "2"; break;
    case TRUDaCaracTitulo::tcCaucionada: carac = "3"; break;
    case TRUDaCaracTitulo::tcDescontada: carac = "4"; break;
    case TRUDaCaracTitulo::tcVendor: carac = "5"; break;
    default: break;
  }
  std::string codigoDesconto = "0", dataDesconto = "00000000";
  // A positive discount with a date is code 1, or 2 for a percentage, and carries that date.
  // Without a date it is code 3 with a zero date, and no discount at all leaves code 0.
  if (t.ValorDesconto.isPositive() && !t.DataDesconto.isNull()) {
    codigoDesconto = t.TipoDesconto == TRUDaTipoDesconto::tdPercentualAteDataInformada ? "2" : "1";
    dataDesconto = ddmmyyyy(t.DataDesconto);
  } else if (t.ValorDesconto.isPositive()) {
    codigoDesconto = "3";
  }
  std::string protesto = "3", diasProtesto = "00";
  // Protest needs a date strictly after the due date: due on the 10th with protest on the 15th
  // gives code 1 and "05", while the same day keeps code 3 and "00".
  if (!t.DataProtesto().isNull() && t.DataProtesto() > t.Vencimento()) {
    protesto = "1";
    diasProtesto = NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2);
  }
  const rtl::Date limite = std::max(std::as_const(t).Adicionais().DataLimitePagto, t.DataBaixa);
  // The term counts days from the due date to the later of the two limits: due 10 May with a limit
  // of 9 June gives "030". Other movements, or a limit not after the due date, send three blanks
  // instead of zeros.
  const std::string diasBaixa = movimento == "01" && !limite.isNull() && limite > t.Vencimento()
                                    ? NumeroSemCorte(DaysBetween(t.Vencimento(), limite), 3)
                                    : brancos(3);
  // The write-off code follows DataBaixa alone, not the later of the two dates above, and does not
  // depend on the movement.
  const bool baixa = !t.DataBaixa.isNull() && t.DataBaixa > t.Vencimento();
  const bool juros = t.ValorMoraJuros.isPositive() && !t.DataMoraJuros.isNull();
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica     ? "1"
                             : s.Pessoa == TRUDaPessoa::pJuridica ? "2"
                                                                  : "9";
  // An empty guarantor document becomes fifteen zeros, which is how the next step sees that there
  // is no guarantor and writes type 0.
  const std::string docAvalista = PadRight(g.CNPJCPF, 15, '0');
  const std::string tipoAvalista = docAvalista == Replicate('0', 15)          ? "0"
                                   : g.Pessoa == TRUDaPessoa::pFisica   ? "1"
                                   : g.Pessoa == TRUDaPessoa::pJuridica ? "2"
                                                                        : "9";
  const std::string endereco = Trim(s.Logradouro + (s.Numero.empty() ? std::string() : ", " + s.Numero));
  // Padding to eight digits makes the later split into five and three work: "1234-567" becomes
  // "01234567", then "01234" and "567".
  const std::string cep = PadLeft(Digits(s.CEP), 8, '0');
  auto inicio = [&](TRegistroCNAB& r, const char* segmento) {
    // The counter goes up before it is written, so the first detail of the batch is 00001, and it
    // runs on across titles. Call this once for each record, in the order of output, and only for
    // records that are sent: the trailers count from it.
    ++QtdRegsLote;
    r(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Tipo de registro")
     (9, 5, IntZero(QtdRegsLote, 5), "Sequencial")(14, 1, segmento, "Segmento")(15, 1, " ", "Branco")
     (16, 2, movimento, "Movimento");
  };

  TRegistroCNAB p("segmento P", &t);
  inicio(p, "P");
  // The document number is written twice, in the 15 columns from 63 and in the 25 from 196. The
  // interest date is zeros unless both an interest value and a date exist, but the value itself is
  // written either way.
  p(18, 5, PadLeft(c.Agencia(), 5, '0'), "Agência")(23, 1, " ", "Branco")
   (24, 12, PadLeft(Digits(c.Conta()), 12, '0'), "Conta")(36, 1, PadRight(c.ContaDigito, 1), "Dígito da conta")
   (37, 1, " ", "Branco")(38, 20, PadRight(t.NossoNumero(), 20), "Nosso número")(58, 1, carac, "Carteira")
   (59, 1, c.TipoCarteira == TRUDaTipoCarteira::tctSimples ? "2" : "1", "Cadastramento")
   (60, 1, c.TipoDocumento == 2 ? "2" : "1", "Tipo de documento")
   (61, 1, c.ResponEmissao == TRUDaResponEmissao::tbBancoEmite ? "1" : "2", "Emissão do boleto")
   (62, 1, c.IdentDistribuicao == TRUDaIdentDistribuicao::tbBancoDistribui ? "1" : "2", "Distribuição")
   (63, 15, PadRight(t.NumeroDocumento, 15), "Número do documento")(78, 8, ddmmyyyy(t.Vencimento()), "Vencimento")
   (86, 15, cents(t.ValorDocumento(), 15), "Valor")(101, 5, "00000", "Agência cobradora")(106, 1, " ", "Branco")
   (107, 2, especie(t.EspecieDoc), "Espécie")(109, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (110, 8, ddmmyyyy(t.DataDocumento), "Data de emissão")(118, 1, primeiro(Trim(t.CodigoMora())), "Código de juros")
   (119, 8, juros ? ddmmyyyy(t.DataMoraJuros) : "00000000", "Data de juros")
   (127, 15, cents(t.ValorMoraJuros, 15), "Juros")(142, 1, codigoDesconto, "Código de desconto")
   (143, 8, dataDesconto, "Data do desconto")(151, 15, cents(t.ValorDesconto, 15), "Desconto")
   (166, 15, cents(t.ValorIOF, 15), "IOF")(181, 15, cents(t.ValorAbatimento, 15), "Abatimento")
   (196, 25, PadRight(t.NumeroDocumento, 25), "Uso da empresa")(221, 1, protesto, "Código de protesto")
   (222, 2, diasProtesto, "Prazo de protesto")(224, 1, baixa ? "1" : "2", "Código de baixa")
   (225, 3, diasBaixa, "Prazo de baixa")(228, 2, "09", "Moeda")(230, 10, Replicate('0', 10), "Contrato")
   (240, 1, " ", "Branco");
  // Added once per title, not once per segment, since the batch trailer reports the sum of the
  // titles.
  fValorTotalDocs += t.ValorDocumento();

  TRegistroCNAB q("segmento Q", &t);
  inicio(q, "Q");
  q(18, 1, pessoa, "Tipo de inscrição do pagador")
   (19, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF do pagador")
   (34, 40, PadRight(s.NomeSacado, 40), "Nome")(74, 40, PadRight(endereco, 40), "Endereço")
   (114, 15, PadRight(s.Bairro, 15), "Bairro")(129, 5, Copy(cep, 1, 5), "CEP")(134, 3, Copy(cep, 6, 3), "Sufixo do CEP")
   (137, 15, PadRight(s.Cidade, 15), "Cidade")(152, 2, PadRight(s.UF, 2), "UF")
   (154, 1, tipoAvalista, "Tipo de inscrição do avalista")(155, 15, docAvalista, "CNPJ/CPF do avalista")
   (170, 40, PadRight(g.NomeAvalista, 40), "Nome do avalista")(210, 3, "000", "Banco correspondente")
   (213, 20, Replicate('0', 20), "Nosso número no correspondente")(233, 8, brancos(8), "Brancos");
  std::string texto = p.Texto(240) + "\r\n" + q.Texto(240);

  const bool multa = t.PercentualMulta.isPositive();
  // Segment R carries both the fine and the first two messages, so either one calls for it; the
  // half that is absent is filled with zeros or blanks.
  if (multa || !t.Mensagem.empty()) {
    TRegistroCNAB r("segmento R", &t);
    inicio(r, "R");
    // Fine code 0 is none, 1 a fixed value and 2 a percentage. Both kinds are written with two
    // decimals, so 2 percent ends in "200".
    r(18, 1, "0", "Desconto 2")(19, 8, "00000000", "Data do desconto 2")(27, 15, Replicate('0', 15), "Desconto 2")
     (42, 1, "0", "Desconto 3")(43, 8, "00000000", "Data do desconto 3")(51, 15, Replicate('0', 15), "Desconto 3")
     (66, 1, !multa ? "0" : t.MultaValorFixo ? "1" : "2", "Código da multa")
     (67, 8, multa ? ddmmyyyy(t.DataMulta) : "00000000", "Data da multa")
     (75, 15, multa ? NumeroSemCorte(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 15) : Replicate('0', 15), "Multa")
     (90, 10, brancos(10), "Brancos")(100, 80, MontarLinhasMensagem(t, 1), "Mensagens 1 e 2")
     (180, 61, brancos(61), "Brancos");
    texto += "\r\n" + r.Texto(240);
  }
  // Only lines from the third on need segment S. More than two messages also means that R was
  // written just above, so S never stands without it.
  if (t.Mensagem.size() > 2) {
    TRegistroCNAB m("segmento S", &t);
    inicio(m, "S");
    m(18, 1, "2", "Tipo de impressão")(19, 200, MontarLinhasMensagem(t, 2), "Mensagens 3 a 7")
     (219, 22, brancos(22), "Brancos");
    texto += "\r\n" + m.Texto(240);
  }
  return texto;
}

std::string TRUDaBancoBTGPactual::GerarRegistroTrailler240(TStringList&) {
  // The destructor resets the counters on every way out, also when a record throws. It runs after
  // the returned text is built, so the trailers still show the full counts.
  struct Zerar {
    TRUDaBancoClass& b;
    ~Zerar() { b.ZerarContadoresRemessa(); }
  } zerar{*this};
  const std::string banco = IntZero(Numero, 3);
  TRegistroCNAB l("trailer de lote", nullptr);
  // The batch count adds its own header and trailer to the segments, and the file count below adds
  // the two file records as well: two titles with P and Q only make 4 segments, then "000006" and
  // "000008".
  l(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "5", "Tipo de registro")(9, 9, brancos(9), "Brancos")
   (18, 6, IntZero(QtdRegsLote + 2, 6), "Registros do lote")(24, 6, "000000", "Zeros")
   (30, 17, cents(fValorTotalDocs, 17), "Valor dos títulos")(47, 69, Replicate('0', 69), "Zeros")
   (116, 125, brancos(125), "Brancos");
  TRegistroCNAB a("trailer de arquivo", nullptr);
  a(1, 3, banco, "Banco")(4, 4, "9999", "Lote")(8, 1, "9", "Tipo de registro")(9, 9, brancos(9), "Brancos")
   (18, 6, "000001", "Lotes")(24, 6, IntZero(QtdRegsLote + 4, 6), "Registros do arquivo")(30, 6, "000000", "Zeros")
   (36, 205, brancos(205), "Brancos");
  return l.Texto(240) + "\r\n" + a.Texto(240);
}

}  // namespace boleto
