#pragma once
// TDm_Base, the data module: the main database connection and the values every screen
// reads. DataModuleCreate runs the start-up this build has: folders, Vorlen.ini, the
// connection (or the connection screen) and the choice of the company database.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/db/db.h"

class TDm_Base {
 public:
  TDm_Base();
  ~TDm_Base();
  TDm_Base(const TDm_Base&) = delete;
  TDm_Base& operator=(const TDm_Base&) = delete;

  // The start-up. False when the program is to end (a failure was reported, or the
  // connection screen was closed without a connection).
  bool DataModuleCreate();

  db::Connection ZConnection1;
  std::string NomeBD;          // company database on the server
  std::string BackupLocal;     // "SIM"/"NAO" ("Backup Local" of Vorlen.ini)
  std::filesystem::path CaminhoPadraoVorlen;  // work folder
  std::filesystem::path TempWindows;          // temporary folder

  // Opens the connection screen modally; false when it was closed without a connection
  // (the program then ends). `host` pre-fills its host field when not empty.
  bool AbreLoginDB(const std::string& host = {});

 private:
  bool Conecta();
  bool SelecionaBanco();
};

// Port text as a connection takes it: a number from 0 to 65535 (blanks around it
// ignored); anything else throws db::Error "Porta inválida: '<text>'.".
unsigned PortaConexao(const std::string& texto);

// The one data module of the program, or nullptr.
extern TDm_Base* Dm_Base;
